#include "tuner/Tuner.h"

#include "platform/card/CardLink.h"
#include "tuner/Frequency.h"
#include "tuner/RdsReceiver.h"

#include <algorithm>
#include <cmath>

using wdport::CardOperation;

quint32 FrequencyWord(double mhz)
{
    // nearbyint rounds to even on halves in the default rounding mode. Values far outside the
    // band (only from edited settings) are clamped before the cast so it stays defined.
    double w = std::nearbyint(mhz * 40.0 + 10486188.0);
    if (!std::isfinite(w)) w = 0.0;
    w = std::clamp(w, -1e15, 1e15);
    return quint32(qint64(w)) & 0xFFFFFFu;
}

TTuner::TTuner(platform::CardLink& card, QObject* owner) : TTunerDevice(owner), m_card(card) {}

TTuner::TTuner(platform::CardLink& card, std::shared_ptr<rds::RdsSource> rds, QObject* owner)
    : TTuner(card, owner)
{
    if (!rds) return;
    m_rds = std::make_unique<TRdsReceiver>(std::move(rds));
    connect(m_rds.get(), &TRdsReceiver::Changed, this, &TTuner::SetStationText);
}

TTuner::~TTuner() = default;

TTunerDevice::TCapabilities TTuner::Capabilities() const
{
    TCapabilities c;
    c.lowMHz = BandLow;
    c.highMHz = BandHigh;
    c.stepMHz = 0.025; // one step of the frequency word
    // Scanning is the panel's own stepping; the status byte only tells station or none.
    c.seeks = false;
    c.signalStrength = false;
    c.hasAddress = true;
    c.description = m_card.describe();
    return c;
}

void TTuner::SetOn(bool on)
{
    m_card.run({on ? CardOperation::Kind::PowerOn : CardOperation::Kind::PowerOff}, Fport, {});
    FOn = on;
    // Switched off it receives nothing, and switched on it starts over.
    if (m_rds) m_rds->Retuned();
}

void TTuner::VolumeUp()
{
    m_card.run({CardOperation::Kind::VolumeUp}, Fport, {});
}

void TTuner::VolumeDown()
{
    m_card.run({CardOperation::Kind::VolumeDown}, Fport, {});
}

void TTuner::SetFrequency(double mhz)
{
    // The new frequency holds from the latch on, before the status is read.
    const quint8 status = m_card.run(CardOperation::tune(FrequencyWord(mhz)), Fport,
                                     [this, mhz] { Ffrequency = mhz; });
    FStereo = status != 0xFF;
    if (m_rds) m_rds->Retuned();
}

bool TTuner::TuneAndSense(double mhz)
{
    SetFrequency(mhz);
    return FStereo;
}
