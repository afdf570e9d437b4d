#pragma once

#include "remote/RemoteTarget.h"

class TfrmMain;

// The main window as remotes drive it: every command goes through the handler the panel's
// control for it runs, so a remote can do no more than a user at the panel.
class TMainRemote final : public TRemoteTarget
{
    Q_OBJECT
public:
    explicit TMainRemote(TfrmMain& window, QObject* parent = nullptr);

    remote_wire::TReply Execute(const TRemoteCommand& command) override;
    TRemoteStatus Status() const override;

    // The name of the station tuned now; empty while none is known, and the frequency is then
    // the title. The one place a station's name is taken from.
    QString StationName() const;

private:
    void Carry(const TRemoteCommand& command);

    TfrmMain& FWindow;
    int FVolumeStep = kRemoteVolumeSteps / 2;
};
