#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <span>

// What a user asks of the running radio from outside, by the command line or the media keys:
// the command, its value checked, and the table the command line is made from.
enum class TRemoteVerb {
    Tune,
    Preset,
    Next,
    Previous,
    Mute,
    Unmute,
    ToggleMute,
    VolumeUp,
    VolumeDown,
    Scan,
    Status,
    FillPresets,
    ImportPresets,
    ExportPresets,
};

// The kind of value a command takes. A Path is made absolute by the client, which alone knows
// its working folder.
enum class TRemoteValue { None, Frequency, Preset, Direction, Path };

struct TRemoteCommand {
    TRemoteVerb verb = TRemoteVerb::Status;
    double mhz = 0.0; // Frequency
    int preset = 0;   // Preset, 1..16
    bool up = true;   // Direction
    QString path;     // Path, absolute
};

// One row of the command table: the option, the word on the channel, what it does and takes.
struct TRemoteOption {
    const char* option; // "--tune"
    const char* wire;   // "tune"
    TRemoteVerb verb;
    TRemoteValue value;
    const char* valueName; // "MHZ" in the help; nullptr without a value
    const char* help;
};

// Every command the running radio takes from outside, in the order the help lists them.
std::span<const TRemoteOption> RemoteOptions();
const TRemoteOption* RemoteOptionByName(const QString& option);
const TRemoteOption* RemoteOptionByWire(const QString& wire);
const TRemoteOption& RemoteOptionFor(TRemoteVerb verb);

// The longest value text looked at; anything longer is refused before it is read.
constexpr qsizetype kRemoteValueMax = 4096;

// A value read and checked for one row; error says what is wrong, for the user, when it is not.
struct TRemoteParsed {
    std::optional<TRemoteCommand> command;
    QString error;
};
// text as the row's value; relative paths are resolved against workingDir.
TRemoteParsed ParseRemoteValue(const TRemoteOption& row, const QString& text,
                               const QString& workingDir = QString());

// The value in the form the channel carries it (empty for none).
QString RemoteValueText(const TRemoteOption& row, const TRemoteCommand& command);

// The help's lines for the table, one option a line.
QString RemoteOptionsHelp();
