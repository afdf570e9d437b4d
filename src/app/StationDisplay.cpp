// The station's name and radio text where the panel has room for them: the tray icon's tip,
// the frequency read-out's hint, the window's title. The dot-matrix read-outs stay as they are.
#include "app/frm_Main.h"

#include "app/StationTexts.h"
#include "controls/LCD_Lab.h"
#include "platform/desktop/TrayIcon.h"
#include "tuner/TunerDevice.h"

QString TfrmMain::StationName() const
{
    return Tuner ? Tuner->StationName() : QString();
}

void TfrmMain::ShowStationText(const QString& name, const QString& text)
{
    const QString tip = StationTip(LEDFreq->Caption(), name, text);
    TrayIcon().setToolTip(tip.isEmpty() ? QStringLiteral("TrayIcon") : tip);
    LEDFreq->setToolTip(tip);
    // A screen reader hears the station where one is named, else what a click does.
    LEDFreq->setAccessibleDescription(tip.isEmpty() ? tr("Click or F2 to type a frequency") : tip);
    setWindowTitle(StationWindowTitle(name));
    PresetStationNamed(name);
}
