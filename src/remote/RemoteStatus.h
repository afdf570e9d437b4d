#pragma once

#include <QJsonObject>
#include <QString>
#include <QTime>
#include <optional>

// The radio as a remote sees it: what --status prints and what the media widget shows.
struct TRemoteStatus {
    double frequency = 0.0; // MHz, where the device is
    QString station;        // the station's name; empty while none is known
    bool muted = false;
    bool stereo = false;
    int preset = 0; // the preset whose lamp is lit, 1..16; 0 for none
    bool alarmActive = false;
    QTime alarmTime; // the alarm's time of day
    double alarmFrequency = 0.0;
    // The volume as the pulses sent since the start count it, from the middle: the card does
    // not tell its own.
    int volumeStep = 0;
    bool operator==(const TRemoteStatus&) const = default;
};

// Steps from silent to full, as the remote counts them; the count starts in the middle.
constexpr int kRemoteVolumeSteps = 16;

// The title a media widget shows: the station's name, or the frequency while none is known.
QString StatusTitle(const TRemoteStatus& status);

// One line for people: "95.800 MHz, no station name, stereo, playing, preset 3, alarm at
// 08:00 AM to 101.100 MHz".
QString StatusLine(const TRemoteStatus& status);

// The same for scripts, and its reading back (nullopt for an object that is not one).
QJsonObject StatusJson(const TRemoteStatus& status);
std::optional<TRemoteStatus> StatusFromJson(const QJsonObject& json);
