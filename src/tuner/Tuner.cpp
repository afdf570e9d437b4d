#include "tuner/Tuner.h"

#include "platform/card/PortBus.h"

#include <algorithm>
#include <cmath>

quint32 FrequencyWord(double mhz)
{
    // nearbyint rounds to even on halves in the default rounding mode. Values far outside the
    // band (only from edited settings) are clamped before the cast so it stays defined.
    double w = std::nearbyint(mhz * 40.0 + 10486188.0);
    if (!std::isfinite(w)) w = 0.0;
    w = std::clamp(w, -1e15, 1e15);
    return quint32(qint64(w)) & 0xFFFFFFu;
}

TTuner::TTuner(platform::PortBus& bus, QObject* owner) : QObject(owner), m_bus(bus) {}

void TTuner::WritePort(quint16 port, quint8 value)
{
    m_bus.out(port, value);
}

quint8 TTuner::ReadPort(quint16 port)
{
    return m_bus.in(port);
}

void TTuner::SetOn(bool on)
{
    using Kind = platform::CardSequence::Kind;
    if (!m_bus.runSequence({on ? Kind::PowerOn : Kind::PowerOff, Fport}, nullptr)) {
        WritePort(Fport, 0x00);
        if (on) WritePort(Fport, 0xC8);
    }
    FOn = on;
}

void TTuner::volumePulse(platform::CardSequence::Kind kind, quint8 pulse)
{
    if (m_bus.runSequence({kind, Fport}, nullptr)) return;
    WritePort(Fport, pulse);
    m_bus.sleep(100);
    WritePort(Fport, 0xC8);
}

void TTuner::VolumeUp()
{
    volumePulse(platform::CardSequence::Kind::VolumeUp, 0x88);
}

void TTuner::VolumeDown()
{
    volumePulse(platform::CardSequence::Kind::VolumeDown, 0x48);
}

void TTuner::SetFrequency(double mhz)
{
    const quint32 word = FrequencyWord(mhz);
    quint8 status = 0xFF;
    if (m_bus.runSequence({platform::CardSequence::Kind::Tune, Fport, word}, &status))
        Ffrequency = mhz;
    else
        status = tuneByteByByte(mhz, word);
    FStereo = status != 0xFF;
}

quint8 TTuner::tuneByteByByte(double mhz, quint32 word)
{
    // Least significant bit first; each clock level is written twice, which is all the pacing
    // the card's serial input needs.
    for (int bit = 0; bit < 24; ++bit) {
        const bool one = (word >> bit) & 1u;
        const quint8 low = one ? 0x05 : 0x01;
        const quint8 high = one ? 0x07 : 0x03;
        WritePort(Fport, low);
        WritePort(Fport, low);
        WritePort(Fport, high);
        WritePort(Fport, high);
    }
    WritePort(Fport, 0x00);
    m_bus.sleep(100);
    WritePort(Fport, 0xC8);
    Ffrequency = mhz;
    WritePort(Fport, 0xF8);
    m_bus.sleep(150);
    const quint8 status = ReadPort(Fport);
    m_bus.sleep(150);
    WritePort(Fport, 0xE8);
    return status;
}

bool TTuner::TuneAndSense(double mhz)
{
    SetFrequency(mhz);
    return FStereo;
}
