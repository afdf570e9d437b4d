#pragma once

#include "tuner/TunerDevice.h"

#include <QtGlobal>
#include <memory>

class TRdsReceiver;
namespace platform
{
class CardLink;
}
namespace rds
{
class RdsSource;
}

// The 24-bit word the card is tuned with: MHz x 40 + 10486188, rounded half to even. The top
// eight bits are 0xA0; below them is the number of 25 kHz steps in the frequency plus 10.7 MHz.
quint32 FrequencyWord(double mhz);

// Driver of the RA300 / Radio-Track card: it switches the card, pulses its volume and tunes it
// with the frequency word; the status byte read back after a tuning tells whether a station is
// received. Each operation goes to the card whole, through the link, and blocks for the sleeps
// the card needs.
class TTuner : public TTunerDevice
{
    Q_OBJECT
public:
    static constexpr quint16 kDefaultPort = 780; // 0x30C

    explicit TTuner(platform::CardLink& card, QObject* owner = nullptr);
    // A card whose RDS comes from rds (the simulated card's); the ISA card has none.
    TTuner(platform::CardLink& card, std::shared_ptr<rds::RdsSource> rds, QObject* owner = nullptr);
    ~TTuner() override;

    TCapabilities Capabilities() const override;

    double frequency() const override { return Ffrequency; }
    void SetFrequency(double mhz);
    // Tunes and returns FStereo as the tuning left it.
    bool TuneAndSense(double mhz) override;
    bool Stereo() const override { return FStereo; }

    quint16 port() const override { return Fport; }
    // Plain store: nothing is sent, the next operation uses the new address.
    void setPort(quint16 port) override { Fport = port; }

    bool On() const override { return FOn; }
    void SetOn(bool on) override;
    void VolumeUp() override;
    void VolumeDown() override;
    // The card has no mute of its own: muted is switched off.
    bool Muted() const override { return !FOn; }
    void SetMuted(bool muted) override { SetOn(!muted); }

    // Status of the last tuning: anything but 0xFF means a stereo station is received.
    bool FStereo = false;

private:
    platform::CardLink& m_card;
    std::unique_ptr<TRdsReceiver> m_rds;
    double Ffrequency = 0.0;
    quint16 Fport = kDefaultPort;
    bool FOn = false;
};
