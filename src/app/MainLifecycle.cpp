// Start-up and shut-down of the main window, and the two ways of closing it.
#include "app/frm_Main.h"

#include "alarm/AlarmClock.h"
#include "alarm/AlarmRules.h"
#include "alarm/DateTime.h"
#include "app/Dialogs.h"
#include "appbar/form/ZYNPanel.h"
#include "controls/Fonts.h"
#include "controls/LCD_Lab.h"
#include "controls/MenuItem.h"
#include "controls/Stereo.h"
#include "platform/core/Exception.h"
#include "platform/core/SysUtils.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/settings/RegistryEnhanced.h"
#include "platform/shell/SystemMetrics.h"
#include "radio/DueTimer.h"
#include "radio/PresetNames.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

#include <QApplication>
#include <thread>

#ifndef WAVEDECK_VERSION
#define WAVEDECK_VERSION ""
#endif

namespace sm = platform::sm;

void TfrmMain::ShowException(const QString& message)
{
    QString text = message;
    // A message that names its setting ends with the name's parenthesis.
    if (!text.endsWith(QLatin1Char('.')) && !text.endsWith(QLatin1Char(')')))
        text += QLatin1Char('.');
    FServices.dialogs.Message(this, QStringLiteral("WAVEDECK"), text, TDialogs::Icon::Error);
}

// A start-up step whose stored value does not convert shows the conversion's message, naming
// the setting and its file, then the step runs again with the value's default so that the
// start-up still reaches its end.
template <class F> void TfrmMain::Guarded(F&& step)
{
    try {
        step(false);
    } catch (const Exception& e) {
        ShowException(Registry->BadValueMessage(e.message()));
        step(true);
    }
}

void TfrmMain::FormCreate()
{
    const auto& metrics = FServices.bar.metrics;
    Loading = true;

    // 1-2
    Radio.ShiftFlag = false;
    Radio.PressedPreset = nullptr;
    BarHeight = 2 * metrics.GetSystemMetrics(sm::SM_CYFRAME) + ZYNPanel2->height();

    // 3-7: the bar's configuration, before any stored setting is read.
    setAlwaysOnTop(true);
    setAutoHide(false);
    setMinWidth(770);
    setMaxWidth(770);
    setMinHeight(metrics.GetSystemMetrics(sm::SM_CYCAPTION) + BarHeight);
    setMaxHeight(metrics.GetSystemMetrics(sm::SM_CYCAPTION) + BarHeight);
    setHorzSizeInc(0);
    setVertSizeInc(0);
    SetDockSizes({BarHeight, BarHeight, BarHeight, BarHeight});
    setFlags({TAppBarFlag::abfAllowTop, TAppBarFlag::abfAllowBottom, TAppBarFlag::abfAllowFloat});
    setTaskEntry(TAppBarTaskEntry::abtFloatDependent);
    ApplyEdge(TAppBarEdge::abeFloat);

    // 8-9
    Tuner = FServices.createTuner();
    connect(Tuner.get(), &TTunerDevice::SeekEnded, this, &TfrmMain::SeekEnded);
    connect(Tuner.get(), &TTunerDevice::Lost, this, &TfrmMain::TunerLost);
    connect(Tuner.get(), &TTunerDevice::StationTextChanged, this, &TfrmMain::ShowStationText);
    connect(Tuner.get(), &TTunerDevice::Returned, this, &TfrmMain::TunerReturned);
    Radio.ScanFound = false;
    Radio.DigitWait = 0;
    Radio.DigitPending = false;
    Radio.FirstDigit = QChar(0);
    Radio.SecondDigit = QChar(0);
    Radio.Muted = false;
    Radio.PresetHeld = false;

    // 10-11
    Guarded([this](bool useDefault) {
        const bool on = useDefault ? false : Registry->ReadValue("AlwaysOnTop", 0).AsBoolean();
        mnuAlwaysOnTop->setChecked(on);
        setAlwaysOnTop(mnuAlwaysOnTop->Checked());
    });
    Guarded([this](bool useDefault) {
        const bool on = useDefault ? false : Registry->ReadValue("AutoHide", 0).AsBoolean();
        mnuAutoHide->setChecked(on);
        setAutoHide(mnuAutoHide->Checked());
    });

    // 12-13: the card is switched off at the default port before the stored one is read.
    Tuner->SetOn(false);
    Guarded([this](bool useDefault) {
        const QString text = Registry->ReadValue("Addr", "780").AsString();
        const qint32 port = useDefault ? 780 : StrToInt(text);
        // A number that is no 16-bit address would wrap to some other port.
        if (port < 0 || port > 0xFFFF)
            throw EConvertError(tr("'%1' is not a valid port number").arg(QuotedInMessage(text)));
        Tuner->setPort(quint16(port));
        if (Tuner->port() == 780) mnuCardAddress30C->setChecked(true);
        if (Tuner->port() == 524) mnuCardAddress20C->setChecked(true);
    });
    // The address is the ISA card's jumper; other radios have none (the about box says so).
    mnuCardAddress30C->setEnabled(Tuner->Capabilities().hasAddress);
    mnuCardAddress20C->setEnabled(Tuner->Capabilities().hasAddress);

    // 14-16: the alarm.
    Guarded([this](bool useDefault) {
        const bool on = useDefault ? false : Registry->ReadValue("AlarmActive", 0).AsBoolean();
        mnuAlarmActive->setChecked(on);
        AlarmState.FAlarmActive = mnuAlarmActive->Checked();
    });
    Guarded([this](bool useDefault) {
        const QString text = useDefault ? QStringLiteral("8:00 AM")
                                        : Registry->ReadValue("AlarmTime", "8:00 AM").AsString();
        AlarmState.FAlarmTime = NextAlarmMoment(StoredTimeToTime(text), FServices.clock);
    });
    ArmAlarm();

    // 17: the colour scheme.
    Guarded([this](bool useDefault) {
        const qint32 c =
            useDefault ? 16711680 : StrToInt(Registry->ReadValue("Color", 16711680).AsString());
        ApplyColorScheme(TColor(quint32(c)));
    });

    // 18-20: the last frequency and the presets.
    for (int n = 1; n <= 16; ++n)
        Radio.Presets[size_t(n)] = QStringLiteral("101.100");
    LEDFreq->setCaption(Registry->ReadValue("LastFreq", "101.100").AsString());
    for (int n = 1; n <= 16; ++n) {
        const QString text =
            Registry->ReadValue(QStringLiteral("Preset%1").arg(n), "101.100").AsString();
        // A file without names (or an older one) gives every preset none.
        const QString name =
            CleanPresetName(Registry->ReadValue(PresetNameSettingName(n), "").AsString());
        StereoButton(n)->setHint(PresetHint(text, name));
        Radio.Presets[size_t(n)] = text.left(7);
    }

    // 21-22
    Radio.TuneStep = FrequencyFromText(LEDRes->Caption());
    // A station text that is no number at all would make the alarm tune 0 MHz.
    bool alarmFreqWhole = false;
    const double alarmFreq =
        FrequencyFromText(Registry->ReadValue("AlarmFreq", "101.100").AsString(), &alarmFreqWhole);
    AlarmState.FAlarmFreq = alarmFreqWhole ? alarmFreq : 101.1;

    // 23-26: the dock edge and the floating corner.
    TrayIcon().setActive(false);
    // The monitor it docked on, by its output's name; a store without one, or a monitor that is
    // gone, docks it on the primary monitor.
    setMonitor(Registry->ReadValue("Monitor", "").AsString());
    const QString dock = Registry->ReadValue("Dock", "Float").AsString();
    if (dock == QLatin1String("Top")) {
        ApplyEdge(TAppBarEdge::abeTop);
    } else if (dock == QLatin1String("Bottom")) {
        ApplyEdge(TAppBarEdge::abeBottom);
    } else {
        TrayIcon().setActive(true);
        ApplyEdge(TAppBarEdge::abeFloat);
    }
    Guarded([this](bool useDefault) {
        const int x = useDefault ? 10 : Registry->ReadValue("X", 10).AsInteger();
        const int y = useDefault ? 10 : Registry->ReadValue("Y", 10).AsInteger();
        setLeft(x);
        setTop(y);
        MoveFloatBoundsTo(QPoint(x, y));
    });
    ReapplyEdge();

    // 27: tune what the read-out shows; a text that is no frequency at all tunes the default.
    bool whole = false;
    const double f = FrequencyFromText(LEDFreq->Caption(), &whole);
    {
        // The font database fills on a thread while the tuning waits for the card, the start's
        // one long wait: nothing before asks for a font (the panel's come after, ApplyPanelFonts).
        const std::jthread families(ChooseFamilies);
        TuneTo(whole ? f : 101.1);
    }

    // 28-29
    Loading = false;
    const QString version = QStringLiteral(WAVEDECK_VERSION);
    dlgAboutSerial = QStringLiteral("1997 (") + version + QStringLiteral(")");
}

void TfrmMain::FormClose()
{
    if (FClosed) return;
    FClosed = true;
    Timer->stop();
    if (Edge() == TAppBarEdge::abeFloat) {
        Registry->WriteValue("X", Left());
        Registry->WriteValue("Y", Top());
    }
    Registry->WriteValue("LastFreq", LEDFreq->Caption());
    Registry->WriteValue("Addr", QString::number(Tuner->port()));
    Registry->WriteValue("Color", QString::number(qint32(LEDClock->PixelOn())));
    Tuner.reset();
}

void TfrmMain::btnCloseClick()
{
    close();
}

void TfrmMain::btnOffClick()
{
    Tuner->SetOn(false);
    close();
}

void TfrmMain::BringToFront()
{
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
}
