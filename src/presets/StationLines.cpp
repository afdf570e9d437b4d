// What the readers share, apart from the reading of a whole file that calls them.
#include "presets/StationFile_p.h"

namespace presets_p
{

QStringList Lines(const QByteArray& bytes)
{
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

QString Quoted(const QString& line)
{
    const QString t = line.trimmed();
    return QStringLiteral("\"%1\"").arg(t.size() > 40 ? t.left(37) + QStringLiteral("...") : t);
}

} // namespace presets_p
