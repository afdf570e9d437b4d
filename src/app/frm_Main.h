#pragma once

#include "alarm/AlarmState.h"
#include "app/MainServices.h"
#include "appbar/form/AppBar.h"
#include "controls/Color.h"
#include "controls/UpDown.h"
#include "presets/StationEntry.h"
#include "radio/RadioState.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <memory>

class QLineEdit;
class TAlarmClock;
class TBandFill;
class TDueTimer;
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
struct TStationFileRead;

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
    // The direct-entry box, made the first time it is asked for.
    QLineEdit* FrequencyEntry();
    // The box is shown: a frequency is being typed.
    bool EntryOpen() const;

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
    // The name kept with preset n (1..16): shown in its hint, stored as "PresetName<n>".
    void SetPresetName(int n, const QString& name);
    // A name heard over RDS fills in the lit preset's, where it has none.
    void PresetStationNamed(const QString& name);
    void mnuPresetNameClick();

    // --- Presets from a band scan and from station lists (presets/window/) ---
    void mnuFillPresetsClick();
    void mnuImportPresetsClick();
    void mnuExportPresetsClick();
    // Starts one sweep of the band whose stations, the strongest sixteen, are then offered for
    // the buttons; false when a sweep runs already. Stopped by whatever stops a scan.
    bool FillPresets();
    // Reads a station list (WAVEDECK's CSV, xawtv's radio, gnomeradio, gqrx bookmarks) and
    // offers it for the buttons; true when the user took it. Raises when the file cannot be
    // read or is broken, naming the line; nothing is imported then.
    bool ImportPresets(const QString& path);
    // Raises as ImportPresets would for a file it cannot import, and offers nothing.
    void CheckPresetImport(const QString& path) const;
    // Writes the sixteen buttons as WAVEDECK's CSV; raises when it cannot.
    void ExportPresets(const QString& path);
    TStationFileRead ReadPresetFile(const QString& path) const;
    // Shows what offered would change and stores the user's choice; true when stored.
    bool OfferPresets(const TStationSlots& offered, const QStringList& leftOut,
                      const QString& title, const QString& heading);
    void BandFillStep();
    void BandFillSeekEnded(TTunerDevice::TSeekEnd end);
    bool BandFillRunning() const;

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

    // --- Station names (app/StationDisplay.cpp) ---
    // The name the station tuned now gives itself over RDS, "" while none is known.
    QString StationName() const;
    void ShowStationText(const QString& name, const QString& text);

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
    QLineEdit* Edit1 = nullptr; // made by FrequencyEntry()
    TLabel3D* lblTune = nullptr;
    TLabel3D* lblScan = nullptr;
    TLabel3D* lblVolume = nullptr;
    TUpDown* btnTune = nullptr;
    TUpDown* btnSeek = nullptr;
    TUpDown* btnVolume = nullptr;
    TSpeedButton* btnMute = nullptr;
    TSpeedButton* btnOff = nullptr;

    // --- Components ---
    TDueTimer* Timer = nullptr; // the 500 ms tick, woken only when something is due
    int TimerTag = 0;           // the hold time of a preset button, ms
    QColor ColorDialog1Color = Qt::black;
    TAlarmClock* AlarmClock = nullptr;
    std::unique_ptr<TTunerDevice> Tuner;
    std::unique_ptr<TRegistryEnhanced> Registry;
    TBandFill* BandFill = nullptr; // a preset fill's sweep, made by the first fill
    TMenuItem* PopupMenu = nullptr;
    TMenuItem* mnuColors = nullptr;
    TMenuItem* mnuPresetName = nullptr;
    TMenuItem* mnuCardAddress30C = nullptr;
    TMenuItem* mnuCardAddress20C = nullptr;
    TMenuItem* mnuDockTop = nullptr;
    TMenuItem* mnuDockBottom = nullptr;
    TMenuItem* mnuFloating = nullptr;
    TMenuItem* mnuAutoHide = nullptr;
    TMenuItem* mnuAlwaysOnTop = nullptr;
    TMenuItem* mnuAlarmActive = nullptr;
    TMenuItem* mnuAlarmSetup = nullptr;
    TMenuItem* mnuFillPresets = nullptr;
    TMenuItem* mnuImportPresets = nullptr;
    TMenuItem* mnuExportPresets = nullptr;
    TMenuItem* mnuAbout = nullptr;
    TMenuItem* mnuWebSite = nullptr;
    TMenuItem* mTurnOff = nullptr;
    TMenuItem* mExit = nullptr;
    QString dlgAboutSerial; // "1997 (<version>)"

    TMainServices& Services() const { return FServices; }
    platform::TrayIcon& TrayIcon() const { return FServices.tray; }

    // The preset button with Tag n (1..16).
    TStereoButton* StereoButton(int n) const { return StereoButtons.at(size_t(n)); }

signals:
    // The read-outs were brought up to date: the station, a lamp or the mute may have changed.
    void DisplayRefreshed();
    // One volume pulse was sent, up (+1) or down (-1): the card tells no level of its own.
    void VolumeStepped(int direction);

protected:
    void EdgeChanged(bool DuringMove, TAppBarEdge NewEdge) override;
    void AutoHideRefused() override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateMenu();
    // After the start-up tuning: the lamps' fonts, and the captions, which size themselves to
    // their text.
    void ApplyPanelFonts();
    void NameControls();
    void ConnectHandlers();
    template <class F> void Guarded(F&& step);

    TMainServices& FServices;
    bool FClosed = false;
    const QEvent* FLastKey = nullptr;
    QPointer<QWidget> FLastKeyReceiver;
};
