/*
 * Holds the command table and what is derived from it: the lookups by option, channel word and
 * verb, the help text, and the conversion of values. ParseRemoteValue turns text into a checked
 * command and RemoteValueText turns a command's value back into text that the former accepts. Both
 * go by the row's kind of value, not by its verb. The table is constant, so the pointers and
 * references handed out stay valid for the whole run.
 */
#include "remote/RemoteCommand.h"

#include "tuner/Frequency.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>

namespace
{

// The one table: a further command is one more row here (and its verb where it is carried out).
constexpr std::array kOptions{
    TRemoteOption{"--tune", "tune", TRemoteVerb::Tune, TRemoteValue::Frequency, "MHZ",
                  "tune to MHZ (88 to 108, such as 95.8)"},
    TRemoteOption{"--preset", "preset", TRemoteVerb::Preset, TRemoteValue::Preset, "N",
                  "recall preset N (1 to 16)"},
    TRemoteOption{"--next", "next", TRemoteVerb::Next, TRemoteValue::None, nullptr,
                  "the next preset"},
    TRemoteOption{"--previous", "previous", TRemoteVerb::Previous, TRemoteValue::None, nullptr,
                  "the previous preset"},
    TRemoteOption{"--mute", "mute", TRemoteVerb::Mute, TRemoteValue::None, nullptr, "mute"},
    TRemoteOption{"--unmute", "unmute", TRemoteVerb::Unmute, TRemoteValue::None, nullptr, "unmute"},
    TRemoteOption{"--toggle-mute", "toggle-mute", TRemoteVerb::ToggleMute, TRemoteValue::None,
                  nullptr, "mute, or unmute when muted"},
    TRemoteOption{"--volume-up", "volume-up", TRemoteVerb::VolumeUp, TRemoteValue::None, nullptr,
                  "one volume step up"},
    TRemoteOption{"--volume-down", "volume-down", TRemoteVerb::VolumeDown, TRemoteValue::None,
                  nullptr, "one volume step down"},
    TRemoteOption{"--scan", "scan", TRemoteVerb::Scan, TRemoteValue::Direction, "up|down",
                  "scan for the next station up or down"},
    TRemoteOption{"--fill-presets", "fill-presets", TRemoteVerb::FillPresets, TRemoteValue::None,
                  nullptr, "sweep the band and offer the stations found for the presets"},
    TRemoteOption{"--import-presets", "import-presets", TRemoteVerb::ImportPresets,
                  TRemoteValue::Path, "FILE", "offer the stations of a station list file"},
    TRemoteOption{"--export-presets", "export-presets", TRemoteVerb::ExportPresets,
                  TRemoteValue::Path, "FILE", "write the sixteen presets to FILE as CSV"},
    TRemoteOption{"--status", "status", TRemoteVerb::Status, TRemoteValue::None, nullptr,
                  "print frequency, station, mute, stereo, preset, alarm"},
};

// What a user's text is shown as in a message: short, on one line.
QString quoted(const QString& text)
{
    // Thirty characters are shown as the first 24 and three dots; the length test below looks at
    // the original text, not at the cut one.
    QString shown = text.left(24);
    // Line breaks and other control characters become '?', so they cannot split the message or act
    // on the terminal.
    for (QChar& c : shown)
        if (!c.isPrint()) c = QLatin1Char('?');
    if (text.size() > 24) shown += QStringLiteral("...");
    return QLatin1Char('\'') + shown + QLatin1Char('\'');
}

// A result without a command, its message led by the option: "--preset: '17' is not a preset
// number from 1 to 16". Callers tell failure by the empty command.
TRemoteParsed failed(const TRemoteOption& row, const QString& why)
{
    return {std::nullopt, QStringLiteral("%1: %2").arg(QLatin1String(row.option), why)};
}

} // namespace

std::span<const TRemoteOption> RemoteOptions()
{
    return kOptions;
}

// The match is exact, dashes and case included; nullptr means there is no such option.
const TRemoteOption* RemoteOptionByName(const QString& option)
{
    for (const TRemoteOption& row : kOptions)
        if (option == QLatin1String(row.option)) return &row;
    return nullptr;
}

// Looks for the word without dashes, as it stands in a request; nullptr when no row has it.
const TRemoteOption* RemoteOptionByWire(const QString& wire)
{
    for (const TRemoteOption& row : kOptions)
        if (wire == QLatin1String(row.wire)) return &row;
    return nullptr;
}

const TRemoteOption& RemoteOptionFor(TRemoteVerb verb)
{
    for (const TRemoteOption& row : kOptions)
        if (row.verb == verb) return row;
    // A reference must name some row, so a verb missing from the table would get the last one,
    // Status.
    return kOptions.back();
}

TRemoteParsed ParseRemoteValue(const TRemoteOption& row, const QString& text,
                               const QString& workingDir)
{
    TRemoteCommand command;
    command.verb = row.verb;
    // Tested before the switch, so that no pattern or path function works on an overlong text.
    if (text.size() > kRemoteValueMax) return failed(row, QStringLiteral("the value is too long"));
    switch (row.value) {
    case TRemoteValue::None:
        if (!text.isEmpty()) return failed(row, QStringLiteral("takes no value"));
        break;
    case TRemoteValue::Frequency: {
        // Plain decimals only: no sign, exponent, comma, blank, "nan" or "inf".
        static const QRegularExpression kNumber(QStringLiteral("^[0-9]{1,3}(\\.[0-9]{1,6})?$"));
        if (!kNumber.match(text).hasMatch())
            return failed(
                row,
                QStringLiteral("%1 is not a frequency in MHz (such as 95.8)").arg(quoted(text)));
        const double mhz = text.toDouble();
        // Both ends of the band are accepted.
        if (mhz < BandLow || mhz > BandHigh)
            return failed(row, QStringLiteral("%1 is outside the band, %2 to %3 MHz")
                                   .arg(quoted(text))
                                   .arg(BandLow, 0, 'f', 1)
                                   .arg(BandHigh, 0, 'f', 1));
        command.mhz = mhz;
        break;
    }
    case TRemoteValue::Preset: {
        static const QRegularExpression kDigits(QStringLiteral("^[0-9]{1,2}$"));
        // toInt gives 0 for text that is no number, and the range test refuses 0. The pattern is
        // still needed: toInt alone would take "+5". A leading zero passes, so "07" is preset 7.
        const int n = text.toInt();
        if (!kDigits.match(text).hasMatch() || n < 1 || n > 16)
            return failed(
                row, QStringLiteral("%1 is not a preset number from 1 to 16").arg(quoted(text)));
        command.preset = n;
        break;
    }
    case TRemoteValue::Direction:
        // Compared exactly: "Up" is refused. There is no default direction, though the command's
        // field starts as true.
        if (text == QLatin1String("up"))
            command.up = true;
        else if (text == QLatin1String("down"))
            command.up = false;
        else
            return failed(row, QStringLiteral("%1 is neither up nor down").arg(quoted(text)));
        break;
    case TRemoteValue::Path: {
        if (text.isEmpty()) return failed(row, QStringLiteral("needs a file name"));
        // Blanks and letters beyond ASCII are allowed; line breaks, tabs, NUL and delete are not.
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return failed(row, QStringLiteral("the file name holds a control character"));
        // "list.csv" with the working folder "/home/user" becomes "/home/user/list.csv"; an
        // absolute name ignores the folder.
        const QString absolute =
            QDir::isAbsolutePath(text) ? text : QDir(workingDir).absoluteFilePath(text);
        // Tested after the joining, so a command leaves here with an absolute path or not at all.
        if (!QDir::isAbsolutePath(absolute))
            return failed(row, QStringLiteral("%1 is not an absolute file name").arg(quoted(text)));
        // Works on the text alone, so the file need not exist: "/home/user/../list.csv" becomes
        // "/home/list.csv".
        command.path = QDir::cleanPath(absolute);
        break;
    }
    }
    // Just the field belonging to the row's kind of value was set; the others keep their defaults
    // and mean nothing for this verb.
    return {command, QString()};
}

QString RemoteValueText(const TRemoteOption& row, const TRemoteCommand& command)
{
    switch (row.value) {
    case TRemoteValue::None:
        return QString();
    case TRemoteValue::Frequency:
        // Whole kHz with a dot in any locale, which the frequency pattern above accepts: 95.8
        // becomes "95.800". Further decimals are rounded away here.
        return QString::number(command.mhz, 'f', 3);
    case TRemoteValue::Preset:
        return QString::number(command.preset);
    case TRemoteValue::Direction:
        return command.up ? QStringLiteral("up") : QStringLiteral("down");
    case TRemoteValue::Path:
        return command.path;
    }
    // Reached just for a value outside the enum; the switch has no default.
    return QString();
}

QString RemoteOptionsHelp()
{
    QString out;
    for (const TRemoteOption& row : kOptions) {
        QString left = QLatin1String(row.option);
        // valueName is nullptr for commands without a value and must not reach QLatin1String as
        // text to append.
        if (row.valueName) left += QLatin1Char(' ') + QLatin1String(row.valueName);
        // The negative width pads on the right: "--tune MHZ" gets ten blanks. Longer text is not
        // cut, so "--import-presets FILE", with 21 characters, pushes its help one column to the
        // right.
        out += QStringLiteral("  %1 %2\n").arg(left, -20).arg(QLatin1String(row.help));
    }
    return out;
}
