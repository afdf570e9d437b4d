#pragma once

// What the station-list readers share.

#include "presets/StationFile.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

namespace presets_p
{

// The file's text as lines without their line ends; a UTF-8 byte-order mark is dropped.
QStringList Lines(const QByteArray& bytes);

inline TStationFileRead Failed(TStationFormat format, const QString& why)
{
    TStationFileRead r;
    r.format = format;
    r.error = why;
    return r;
}

inline TStationFileRead FailedAt(TStationFormat format, int line, const QString& why)
{
    return Failed(format,
                  QCoreApplication::translate("StationFile", "line %1: %2").arg(line).arg(why));
}

// A line shown in a message: trimmed, and cut where it would make the box wide.
QString Quoted(const QString& line);

} // namespace presets_p
