/*
 * Joins whatever is known of a station into one line for tips and the window title, with the same
 * dash between the parts.
 */
#include "app/StationTexts.h"

#include <QCoreApplication>
#include <QStringList>

namespace
{

const QString kDash = QStringLiteral(" \u2014 ");

} // namespace

QString StationTip(const QString& frequencyText, const QString& name, const QString& text)
{
    // A frequency alone makes no tip; ShowStationText tests for empty and puts its own defaults
    // there.
    if (name.isEmpty() && text.isEmpty()) return QString();
    QStringList parts{frequencyText.trimmed() + QCoreApplication::translate("TfrmMain", " MHz")};
    if (!name.isEmpty()) parts << name;
    if (!text.isEmpty()) parts << text;
    return parts.join(kDash);
}

QString StationWindowTitle(const QString& name)
{
    return name.isEmpty() ? QStringLiteral("WAVEDECK") : QStringLiteral("WAVEDECK") + kDash + name;
}
