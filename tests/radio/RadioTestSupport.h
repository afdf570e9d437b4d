#pragma once

// What the radio tests read back from a main window on the fixture's recording bus.

#include "app/frm_Main.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/Stereo.h"
#include "fakes/RecordingBus.h"
#include "platform/card/SimulatedCard.h"
#include "tuner/Frequency.h"

#include <QApplication>
#include <QKeyEvent>
#include <QList>
#include <QStringList>

namespace radiotest
{

// The frequencies of the words clocked in, one per tuning, in order, as read-out texts.
inline QStringList tunings(const platform::RecordingBus& bus)
{
    QStringList out;
    quint32 word = 0;
    int writes = 0;
    for (const auto& a : bus.accesses()) {
        if (a.kind != platform::RecordingBus::Access::Kind::Out) continue;
        const int v = a.value;
        if (v == 0x01 || v == 0x03 || v == 0x05 || v == 0x07) {
            if (writes % 4 == 0 && writes / 4 < 24 && v == 0x05) word |= 1u << (writes / 4);
            ++writes;
            continue;
        }
        if (v == 0x00 && writes == 96)
            out << FrequencyText(platform::SimulatedCard::frequencyOfWord(word));
        word = 0;
        writes = 0;
    }
    return out;
}

inline QStringList writeLines(const platform::RecordingBus& bus)
{
    QStringList out;
    for (const QString& l : bus.lines())
        if (l.startsWith(QLatin1String("out"))) out << l;
    return out;
}

// The numbers of the preset buttons whose lamp is lit.
inline QList<int> litLamps(const TfrmMain& w)
{
    QList<int> out;
    for (int n = 1; n <= 16; ++n)
        if (w.StereoButton(n)->IsOn()) out << n;
    return out;
}

inline bool scanLampLit(const TfrmMain& w)
{
    return w.ScanLight->FontColor() == w.LEDClock->PixelOn();
}
inline bool scanLampOut(const TfrmMain& w)
{
    return w.ScanLight->FontColor() == w.LEDClock->PixelOff();
}
inline bool stereoLampLit(const TfrmMain& w)
{
    return w.StereoLight->FontColor() == w.LEDClock->PixelOn();
}

// The "Mute" label as the window shows it once it is on screen.
inline bool muteLabelShown(const TfrmMain& w)
{
    return !w.lblMute->isHidden();
}

// Types one key at target as the window system delivers it. The window previews each key event
// once, told apart by its time stamp, which QTest leaves at 0 for every key.
inline void typeKey(QWidget* target, int key, const QString& text = QString())
{
    static quint64 stamp = 1000;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    press.setTimestamp(++stamp);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    release.setTimestamp(++stamp);
    QApplication::sendEvent(target, &release);
}

// Types each character of text.
inline void typeText(QWidget* target, const QString& text)
{
    for (QChar c : text) {
        const int key = c.isLetter() ? c.toUpper().unicode() : c.unicode();
        typeKey(target, key, QString(c));
    }
}

inline void typeEnter(QWidget* target)
{
    typeKey(target, Qt::Key_Return, QStringLiteral("\r"));
}

} // namespace radiotest
