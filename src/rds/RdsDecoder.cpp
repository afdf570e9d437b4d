#include "rds/RdsDecoder.h"

#include "rds/RdsCharset.h"

#include <libv4l2rds.h>

namespace rds
{

namespace
{

QString trimmed(const QString& s)
{
    return s.trimmed();
}

} // namespace

Decoder::Decoder(bool rbds) : m_handle(v4l2_rds_create(rbds)) {}

Decoder::~Decoder()
{
    v4l2_rds_destroy(m_handle);
}

void Decoder::reset()
{
    v4l2_rds_reset(m_handle, true);
    m_partial.clear();
    m_pi.reset();
    m_newPi.reset();
    clearStation();
}

void Decoder::clearStation()
{
    m_shown = {};
    m_rt.clear();
    m_nextRtSegment = 0;
    m_rtAb.reset();
    m_rtCandidate.clear();
}

bool Decoder::add(const QByteArray& records)
{
    const StationText before = m_shown;
    QByteArray data = m_partial + records;
    const qsizetype whole = data.size() / kRecordSize * kRecordSize;
    for (qsizetype i = 0; i < whole; i += kRecordSize)
        addRecord(reinterpret_cast<const quint8*>(data.constData() + i));
    m_partial = data.mid(whole);
    return m_shown != before;
}

void Decoder::addRecord(const quint8* record)
{
    v4l2_rds_data d{};
    d.lsb = record[0];
    d.msb = record[1];
    d.block = record[2];
    // Uncorrectable blocks, and those the receiver marks invalid, carry nothing to trust; the
    // library drops them and the group they were part of.
    // A group is whole when the library counts one more (it keeps no flag for it).
    const quint32 groups = m_handle->rds_statistics.group_cnt;
    v4l2_rds_add(m_handle, &d);
    if (m_handle->rds_statistics.group_cnt != groups) takeGroup();
}

void Decoder::takeGroup()
{
    const v4l2_rds_group* g = v4l2_rds_get_group(m_handle);
    if (!g) return;
    // Another station's identification, twice in a row: whatever was shown was not its own.
    if (m_pi && g->pi != *m_pi) {
        if (m_newPi != g->pi) {
            m_newPi = g->pi;
            return;
        }
        const quint16 pi = g->pi;
        v4l2_rds_reset(m_handle, true);
        clearStation();
        m_pi = pi;
        m_newPi.reset();
        return;
    }
    m_newPi.reset();
    m_pi = g->pi;

    if (g->group_id == 0 && (m_handle->valid_fields & V4L2_RDS_PS)) {
        // The library takes a name only once each of its eight characters came twice alike, and
        // any change starts it over: a scrolling name is never shown half old and half new.
        const QString name =
            trimmed(textOf(QByteArray(reinterpret_cast<const char*>(m_handle->ps), 8)));
        m_shown.name = name;
    } else if (g->group_id == 2) {
        const quint8 chars[4] = {g->data_c_msb, g->data_c_lsb, g->data_d_msb, g->data_d_lsb};
        takeRadioText(g->data_b_lsb & 0x0F, g->data_b_lsb & 0x10, g->group_version == 'A', chars);
    }
}

void Decoder::takeRadioText(quint8 segment, bool ab, bool versionA, const quint8* chars)
{
    // The A/B flag changes when the station starts a new text: the old one goes at once.
    if (m_rtAb && *m_rtAb != ab) {
        m_shown.text.clear();
        m_rtCandidate.clear();
        m_rt.clear();
        m_nextRtSegment = 0;
    }
    m_rtAb = ab;
    if (segment == 0) {
        m_rt.clear();
        m_nextRtSegment = 0;
    }
    // A segment out of turn (one lost between): gathered again from the next segment 0.
    if (segment != m_nextRtSegment) {
        m_rt.clear();
        m_nextRtSegment = -1;
        return;
    }
    const int width = versionA ? 4 : 2;
    const quint8* part = versionA ? chars : chars + 2;
    bool ended = false;
    for (int i = 0; i < width; ++i) {
        if (part[i] == 0x0D) {
            ended = true;
            break;
        }
        m_rt += char(part[i]);
    }
    m_nextRtSegment = segment + 1;
    if (!ended && segment < 15) return;

    const QString text = trimmed(textOf(m_rt));
    m_rt.clear();
    m_nextRtSegment = -1;
    if (text == m_rtCandidate)
        m_shown.text = text;
    else
        m_rtCandidate = text;
}

} // namespace rds
