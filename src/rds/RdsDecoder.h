#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

struct v4l2_rds;

namespace rds
{

// What a station says of itself, as a listener is shown it: both empty when nothing is known.
struct StationText {
    QString name; // the programme service name, blanks around it taken off
    QString text; // the radio text
    bool operator==(const StationText&) const = default;
};

// Turns the records a receiver reads (3 bytes each: lsb, msb, block) into the station's name
// and text. A name or text is shown only once it is complete and has come the same way twice,
// so a station that scrolls its name never shows half of two names; both go at reset() (every
// tuning) and when the programme identification changes. A pure function of its input.
class Decoder
{
public:
    static constexpr int kRecordSize = 3;

    explicit Decoder(bool rbds = false);
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    ~Decoder();

    // Takes whole records (a trailing part of one is kept for the next call); true when what is
    // shown changed.
    bool add(const QByteArray& records);
    void reset();

    const StationText& shown() const { return m_shown; }
    std::optional<quint16> pi() const { return m_pi; }

private:
    void addRecord(const quint8* record);
    void takeGroup();
    void takeRadioText(quint8 segment, bool ab, bool versionA, const quint8* chars);
    void clearStation();

    v4l2_rds* m_handle;
    QByteArray m_partial;
    StationText m_shown;
    std::optional<quint16> m_pi;
    std::optional<quint16> m_newPi; // a different PI seen once; twice in a row, it counts

    // The radio text being gathered: contiguous segments from 0.
    QByteArray m_rt;
    int m_nextRtSegment = 0;
    std::optional<bool> m_rtAb;
    QString m_rtCandidate; // complete once; shown when it completes the same way again
};

} // namespace rds
