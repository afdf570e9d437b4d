#pragma once

#include "presets/StationEntry.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The station lists WAVEDECK reads: its own CSV and those of the Linux FM programs a user may
// come from. Every reader is a pure function of the file's bytes.
enum class TStationFormat {
    WavedeckCsv,   // "Frequency,Name", one row a preset button, MHz
    XawtvRadio,    // xawtv's radio (~/.radio, kradiorc): "[Buttons]" n=Hz, "[Stations]" Hz=name
    Gnomeradio,    // gnomeradio's XML: <station name="..." freq="MHz"/>
    GqrxBookmarks, // gqrx's bookmarks.csv: "Hz; name; modulation; bandwidth; tags"
};

struct TStationFileRead {
    TStationFormat format = TStationFormat::WavedeckCsv;
    TStationSlots entries;
    // What the file holds that is no FM station, one line each (gqrx's other bookmarks).
    QStringList skipped;
    // Empty when the file was read; else what is wrong with it, naming the line.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The format by the file's content: none of these is told by its name alone (a ".radio" has no
// extension, a bookmarks file is a ".csv" as WAVEDECK's own is).
TStationFileRead ReadStationFile(const QByteArray& bytes);

TStationFileRead ReadWavedeckCsv(const QByteArray& bytes);
TStationFileRead ReadXawtvRadio(const QByteArray& bytes);
TStationFileRead ReadGnomeradioXml(const QByteArray& bytes);
TStationFileRead ReadGqrxBookmarks(const QByteArray& bytes);

// WAVEDECK's own CSV of the sixteen buttons, one row each in button order; an empty button is a
// row with neither frequency nor name.
QByteArray WriteWavedeckCsv(const TStationSlots& buttons);

// The name of a format for the user ("xawtv's radio").
QString StationFormatName(TStationFormat format);
