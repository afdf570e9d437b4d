#pragma once

#include "alarm/AlarmState.h"
#include "app/MainServices.h"
#include "appbar/form/AppBar.h"
#include "controls/Color.h"
#include "controls/UpDown.h"
#include "radio/RadioState.h"

#include <QPointer>
#include <array>
#include <memory>

class QLineEdit;
class QMenu;
class QTimer;
class TAlarmClock;
class TEPAboutDialog;
class THyperLabel;
class TLabel;
class TLabel3D;
class TLCDLabel;
class TMenuItem;
class TRegistryEnhanced;
class TSpeedButton;
class TStereoButton;
class TZYNPanel;

// The front panel: an application bar holding the radio's controls, read-outs and preset
// buttons, with the handlers of every command. Its handlers are defined beside the subsystem
// they belong to (app/, radio/, appbar/, alarm/).
class TfrmMain : public TAppBar
{
    Q_OBJECT
public:
    explicit TfrmMain(TMainServices& services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // --- Program entry and lifecycle (app/MainLifecycle.cpp) ---
    void FormCreate();
    void FormClose();
    void btnCloseClick();
    void btnOffClick();
    // A second copy asked to see this one.
    void BringToFront();

    // --- Status display and colours (app/StatusDisplay.cpp, app/ColorScheme.cpp) ---
    void RefreshDisplay();
    void ApplyColorScheme(TColor C);
    void mnuColorsClick();
    void UpdateClock();

    // --- Tray icon, pop-up menu and about box (app/PopupMenu.cpp) ---
    void mnuAboutClick();
    void dlgAboutInfoClick();
    void PopupAt(QPoint globalPos);

    // --- Tuning and direct entry (radio/Tuning.cpp) ---
    void TuneTo(double mhz);
    void ClearPresetLamps();
    void btnTuneUpClick();
    void btnTuneDownClick();
    void btnFineTuneUpClick();
    void btnFineTuneDownClick();
    void btnTuneClick(TUDBtnType Button);
    void btnTuneChanging(bool& AllowChange);
    void LEDResClick();
    void LEDFreqClick();
    void Edit1KeyPress(QChar& Key);

    // --- Scanning (radio/Scanning.cpp) ---
    void btnSeekClick(TUDBtnType Button);
    void btnSeekChanging(bool& AllowChange);
    void btnScanUpClick();
    void btnScanDownClick();
    void ScanStep();
    void SeekEnded(TTunerDevice::TSeekEnd end);

    // --- Volume, mute, power and card address (radio/Volume.cpp) ---
    void btnVolumeClick(TUDBtnType Button);
    void btnVolumeChanging(bool& AllowChange);
    void btnVolUpClick();
    void btnVolDownClick();
    void btnMuteClick();
    void mnuCardAddress30CClick();
    void mnuCardAddress20CClick();

    // --- The radio device going away and coming back (radio/Device.cpp) ---
    void TunerLost(const QString& why);
    void TunerReturned(const QString& what);

    // --- Presets (radio/Presets.cpp) ---
    void StereoButton1MouseDown(TStereoButton* Sender);
    void StereoButton1MouseUp(TStereoButton* Sender);
    void StereoButton1Click(TStereoButton* Sender);
    void PresetStoreTick();

    // --- Keyboard (radio/Keyboard.cpp) ---
    void FormKeyPress(QChar& Key);
    void DigitTimeoutTick();
    // A key that is no character: arrows, function keys, the menu key (radio/KeyboardKeys.cpp).
    // True when it was taken.
    bool FormKeyDown(int Key, Qt::KeyboardModifiers Shift);

    // --- Periodic tick (radio/Tick.cpp) ---
    void TimerTimer();

    // --- Dock menu (appbar/MainDock.cpp) ---
    void mnuDockTopClick();
    void mnuDockBottomClick();
    void mnuFloatingClick();
    void mnuAutoHideClick();
    void mnuAlwaysOnTopClick();

    // --- Alarm (alarm/MainAlarm.cpp) ---
    void mnuAlarmSetupClick();
    void mnuAlarmActiveClick();
    void LEDClockMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift);
    void AlarmClockTimer();
    void ArmAlarm();

    // The error box the application shows for an exception that ends a handler.
    void ShowException(const QString& message);

    // --- State ---
    bool Loading = true;
    int BarHeight = 0;
    TRadioState Radio;
    TAlarmState AlarmState;

    // --- Controls, named as the window description names them ---
    TZYNPanel* pnlRight = nullptr;
    TZYNPanel* ZYNPanel1 = nullptr;
    TZYNPanel* ZYNPanel2 = nullptr;
    TZYNPanel* ZYNPanel3 = nullptr;
    std::array<TStereoButton*, 17> StereoButtons{}; // 1..16
    TLCDLabel* LEDClock = nullptr;
    TLCDLabel* LEDFreq = nullptr;
    TLCDLabel* LEDRes = nullptr;
    TLabel* StereoLight = nullptr;
    TLabel* ScanLight = nullptr;
    TLabel* lblMute = nullptr;
    THyperLabel* lblAlarmClock = nullptr;
    QLineEdit* Edit1 = nullptr;
    TLabel3D* lblTune = nullptr;
    TLabel3D* lblScan = nullptr;
    TLabel3D* lblVolume = nullptr;
    TUpDown* btnTune = nullptr;
    TUpDown* btnSeek = nullptr;
    TUpDown* btnVolume = nullptr;
    TSpeedButton* btnMute = nullptr;
    TSpeedButton* btnOff = nullptr;

    // --- Components ---
    QTimer* Timer = nullptr;
    int TimerTag = 0; // the hold time of a preset button, ms
    QColor ColorDialog1Color = Qt::black;
    TAlarmClock* AlarmClock = nullptr;
    std::unique_ptr<TTunerDevice> Tuner;
    std::unique_ptr<TRegistryEnhanced> Registry;
    QMenu* PopupMenu = nullptr;
    TMenuItem* mnuColors = nullptr;
    TMenuItem* mnuCardAddress30C = nullptr;
    TMenuItem* mnuCardAddress20C = nullptr;
    TMenuItem* mnuDockTop = nullptr;
    TMenuItem* mnuDockBottom = nullptr;
    TMenuItem* mnuFloating = nullptr;
    TMenuItem* mnuAutoHide = nullptr;
    TMenuItem* mnuAlwaysOnTop = nullptr;
    TMenuItem* mnuAlarmActive = nullptr;
    TMenuItem* mnuAlarmSetup = nullptr;
    TMenuItem* mnuAbout = nullptr;
    TMenuItem* mnuWebSite = nullptr;
    TMenuItem* mTurnOff = nullptr;
    TMenuItem* mExit = nullptr;
    QString dlgAboutSerial; // "1997 (<version>)"

    TMainServices& Services() const { return FServices; }
    platform::TrayIcon& TrayIcon() const { return FServices.tray; }

    // The preset button with Tag n (1..16).
    TStereoButton* StereoButton(int n) const { return StereoButtons.at(size_t(n)); }

protected:
    void EdgeChanged(bool DuringMove, TAppBarEdge NewEdge) override;
    void AutoHideRefused() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    void NameControls();
    void ConnectHandlers();
    template <class F> void Guarded(F&& step);

    TMainServices& FServices;
    bool FClosed = false;
    const QEvent* FLastKey = nullptr;
    QPointer<QWidget> FLastKeyReceiver;
};
