#include "remote/window/MainRemote.h"
#include "platform/core/StandardStreams.h"

#include "alarm/DateTime.h"
#include "app/frm_Main.h"
#include "controls/Label.h"
#include "controls/Stereo.h"
#include "platform/core/Exception.h"
#include "remote/PresetOrder.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

#include <QTimer>

TMainRemote::TMainRemote(TfrmMain& window, QObject* parent) : TRemoteTarget(parent), FWindow(window)
{
    connect(&window, &TfrmMain::DisplayRefreshed, this, &TRemoteTarget::StatusChanged);
    // Every pulse, from the panel, the keys or a remote, moves the count.
    connect(&window, &TfrmMain::VolumeStepped, this, [this](int direction) {
        FVolumeStep = qBound(0, FVolumeStep + direction, kRemoteVolumeSteps);
        emit StatusChanged();
    });
    // The station's name comes and goes without a tuning: the media widget's title follows it.
    if (window.Tuner)
        connect(window.Tuner.get(), &TTunerDevice::StationTextChanged, this,
                &TRemoteTarget::StatusChanged);
}

QString TMainRemote::StationName() const
{
    return FWindow.StationName();
}

TRemoteStatus TMainRemote::Status() const
{
    TRemoteStatus s;
    const TfrmMain& w = FWindow;
    if (w.Tuner) {
        s.frequency = w.Tuner->shownFrequency();
        s.stereo = w.Tuner->Stereo();
    }
    s.station = StationName();
    s.muted = w.Radio.Muted;
    for (int n = 1; n <= 16; ++n)
        if (w.StereoButton(n)->IsOn()) {
            s.preset = n;
            break;
        }
    s.alarmActive = w.AlarmState.FAlarmActive;
    s.alarmTime = ToQDateTime(w.AlarmState.FAlarmTime).time();
    s.alarmFrequency = w.AlarmState.FAlarmFreq;
    s.volumeStep = FVolumeStep;
    return s;
}

remote_wire::TReply TMainRemote::Execute(const TRemoteCommand& command)
{
    remote_wire::TReply reply;
    // Until the start-up has tuned, the handlers have no radio to act on.
    if (!FWindow.Tuner || FWindow.Loading) {
        reply.kind = remote_wire::TReply::Kind::Failed;
        reply.error = QStringLiteral("the radio is still starting");
        return reply;
    }
    try {
        Carry(command);
    } catch (const Exception& e) {
        reply.kind = remote_wire::TReply::Kind::Failed;
        reply.error = e.message();
        platform::sayLine(e.message());
    }
    reply.status = Status();
    return reply;
}

void TMainRemote::Carry(const TRemoteCommand& command)
{
    TfrmMain& w = FWindow;
    switch (command.verb) {
    case TRemoteVerb::Tune:
        // As an accepted direct entry: the scan stops, the lamps go out, the station is tuned.
        w.ScanLight->setTag(0);
        w.ClearPresetLamps();
        w.TuneTo(command.mhz);
        return;
    case TRemoteVerb::Preset:
        w.StereoButton1Click(w.StereoButton(command.preset));
        return;
    case TRemoteVerb::Next:
    case TRemoteVerb::Previous: {
        std::array<double, 17> frequencies{};
        for (int n = 1; n <= 16; ++n)
            frequencies.at(size_t(n)) = FrequencyFromText(w.StereoButton(n)->Hint());
        const TRemoteStatus now = Status();
        w.StereoButton1Click(w.StereoButton(
            NextPreset(frequencies, now.preset, now.frequency, command.verb == TRemoteVerb::Next)));
        return;
    }
    case TRemoteVerb::Mute:
        if (!w.Radio.Muted) w.btnMuteClick();
        return;
    case TRemoteVerb::Unmute:
        if (w.Radio.Muted) w.btnMuteClick();
        return;
    case TRemoteVerb::ToggleMute:
        w.btnMuteClick();
        return;
    case TRemoteVerb::VolumeUp:
        w.btnVolUpClick();
        return;
    case TRemoteVerb::VolumeDown:
        w.btnVolDownClick();
        return;
    case TRemoteVerb::Scan:
        if (command.up)
            w.btnScanUpClick();
        else
            w.btnScanDownClick();
        return;
    case TRemoteVerb::FillPresets:
        if (!w.FillPresets()) throw Exception(QStringLiteral("a band fill is running already"));
        return;
    case TRemoteVerb::ImportPresets:
        // A file that cannot be imported is the caller's answer; the offer itself waits for the
        // user at the panel, after the caller has been answered.
        w.CheckPresetImport(command.path);
        QTimer::singleShot(0, &w, [&w, path = command.path] { w.ImportPresets(path); });
        return;
    case TRemoteVerb::ExportPresets:
        w.ExportPresets(command.path);
        return;
    case TRemoteVerb::Status:
        return;
    }
}
