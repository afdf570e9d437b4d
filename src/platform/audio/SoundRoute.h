#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace platform
{

class SysfsTree;

// Where a radio's sound comes from and goes to, as ALSA device names.
struct SoundRoute {
    QString input;  // "" when the radio has no capture device of its own: nothing is looped
    QString output; // "default" unless WAVEDECK_AUDIO_OUT says otherwise
    QString note;   // one line for the user when nothing is looped, or why
};

// The sound of the V4L2 node at radioPath: WAVEDECK_AUDIO_IN where set, else the ALSA card
// with a capture device on the same USB device as the node.
SoundRoute findSoundRoute(const SysfsTree& sys, const QString& radioPath,
                          const QProcessEnvironment& env);

} // namespace platform
