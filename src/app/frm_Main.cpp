/*
 * Builds the radio's front panel, wires its controls and menu to their handlers, and filters its
 * events. The constructor works in a fixed order: controls, menu, connections, timers, tray icon,
 * bar window, then FormCreate and the fonts. After that, input arrives on two paths: as control
 * signals joined up in ConnectHandlers, and through eventFilter, which sees the whole
 * application's events and previews keys and right clicks for this window. Closing, destruction,
 * the key preview and the settings notice share FClosed, which tells them that the window has
 * already closed.
 */
#include "app/frm_Main.h"
#include "platform/core/StandardStreams.h"

#include "alarm/AlarmClock.h"
#include "app/Dialogs.h"
#include "appbar/form/ZYNPanel.h"
#include "controls/Fonts.h"
#include "controls/HyperLabel.h"
#include "controls/LCD_Lab.h"
#include "controls/Label.h"
#include "controls/Label3D.h"
#include "controls/MenuItem.h"
#include "controls/SpeedButton.h"
#include "controls/Stereo.h"
#include "platform/core/Clock.h"
#include "platform/core/Exception.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/settings/RegistryEnhanced.h"
#include "radio/DueTimer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace
{

const QString kRegistryKey = QStringLiteral("SOFTWARE\\ZYN\\WAVEDECK");

// Its font comes with the captions' (ApplyPanelFonts).
TLabel* indicator(const QString& text, QWidget* parent, QRect geometry, TColor color)
{
    auto* l = new TLabel(text, parent);
    l->setGeometry(geometry);
    l->setAutoFillBackground(false);
    l->setFontColor(color);
    return l;
}

} // namespace

TfrmMain::TfrmMain(TMainServices& services, QWidget* parent)
    : TAppBar(services.bar, parent), FServices(services)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("WAVEDECK"));
    Registry = std::make_unique<TRegistryEnhanced>(services.settings, kRegistryKey);
    // A lost write is told once, without waiting for an answer; not while closing, when the
    // window goes anyway and standard error has the line.
    Registry->setWriteFailureObserver([this](const QString& why) {
        if (!FClosed)
            FServices.dialogs.Notice(this, QStringLiteral("WAVEDECK"),
                                     tr("Settings cannot be saved: %1. Changes are kept only until "
                                        "WAVEDECK ends.")
                                         .arg(why));
    });

    // The controls come first: the connections need them as senders, and the timer's condition
    // further down reads ScanLight.
    CreateControls();
    CreateMenu();
    NameControls();
    ConnectHandlers();

    // Between the duties' ticks the clock read-out alone needs waking, once a minute.
    Timer = new TDueTimer(
        services.clock, 500,
        [this] { return Radio.PresetHeld || Radio.DigitPending || ScanLight->Tag() != 0; }, this);
    // The 500 ms tick serves a held preset, a pending digit or a running scan, the three
    // conditions tested above; minuteTurned only refreshes the clock.
    connect(Timer, &TDueTimer::timeout, this, &TfrmMain::TimerTimer);
    connect(Timer, &TDueTimer::minuteTurned, this, &TfrmMain::UpdateClock);
    Timer->start();

    AlarmClock = new TAlarmClock(services.clock, this);
    connect(AlarmClock, &TAlarmClock::OnTimer, this, &TfrmMain::AlarmClockTimer);

    // The tray icon is active as soon as it exists; the start-up decides whether it stays.
    TrayIcon().setToolTip(QStringLiteral("TrayIcon"));
    TrayIcon().setIcon(windowIcon());
    // The panel is brought up before its menu opens, at the position the icon reports.
    connect(&TrayIcon(), &platform::TrayIcon::rightButtonPressed, this, [this](QPoint pos) {
        BringToFront();
        PopupAt(pos);
    });
    TrayIcon().setActive(true);

    CreateBarWindow();
    // Watching the application instead of one widget lets eventFilter see a key or click before
    // the child control does. In return it has to sort out the events of other windows itself.
    qApp->installEventFilter(this);
    // lblTune, lblScan and lblVolume are still null while this runs, so nothing it calls may touch
    // them.
    FormCreate();
    ApplyPanelFonts();
}

// Code that needs the box must ask here and not read Edit1, which is null until the first call.
QLineEdit* TfrmMain::FrequencyEntry()
{
    // Most runs never type a frequency: a line edit costs the start its text layout and a font.
    if (Edit1) return Edit1;
    Edit1 = new QLineEdit(QStringLiteral("Edit1"), ZYNPanel2);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(31, 8, 91, 21);
    Edit1->setContextMenuPolicy(Qt::NoContextMenu);
    Edit1->setAccessibleName(tr("Frequency entry"));
    // An explicit hide also keeps the box hidden when its panel is shown later; a child merely
    // never shown would appear along with its parent.
    Edit1->hide();
    // Its place among the Tab stops and over the read-outs, as if made with them.
    setTabOrder(lblAlarmClock, Edit1);
    return Edit1;
}

bool TfrmMain::EntryOpen() const
{
    // isHidden() looks at the box's own state only, so an entry begun still counts as open while
    // the whole window is out of sight.
    return Edit1 && !Edit1->isHidden();
}

TfrmMain::~TfrmMain()
{
    // First of all, so that no event reaches eventFilter while the window is being taken apart.
    qApp->removeEventFilter(this);
    // A destructor must not throw: a store that fails here loses the exit values with a line.
    try {
        // Covers a window destroyed without a close event; closeEvent tests the same flag.
        if (!FClosed) FormClose();
    } catch (const Exception& e) {
        platform::sayLine(e.message());
    }
    // The icon belongs to the services and outlives this window, so it has to be switched off by
    // hand.
    TrayIcon().setActive(false);
    DestroyBarWindow();
}

void TfrmMain::CreateControls()
{
    QWidget* client = ClientArea();
    client->setContextMenuPolicy(Qt::NoContextMenu);

    pnlRight = new TZYNPanel(client);
    pnlRight->setObjectName(QStringLiteral("pnlRight"));
    // Two rows of eight. Button 10 gets row 1 and column 1, so it stands at x 22, y 21. The step
    // of 22 is one less than the width of 23, so neighbours share a pixel column. The tag equals
    // the index in StereoButtons, whose slot 0 stays null.
    for (int n = 1; n <= 16; ++n) {
        auto* b = new TStereoButton(pnlRight);
        b->setObjectName(QStringLiteral("StereoButton%1").arg(n));
        const int row = (n - 1) / 8, col = (n - 1) % 8;
        b->setGeometry(col * 22, row == 0 ? 2 : 21, 23, 17);
        b->setTag(n);
        b->setBorder(5);
        b->setOnColor(clLime);
        b->setOffColor(clMaroon);
        b->setHint(QStringLiteral("101.100"));
        b->setShowHint(true);
        StereoButtons[size_t(n)] = b;
    }

    ZYNPanel2 = new TZYNPanel(client);
    ZYNPanel2->setObjectName(QStringLiteral("ZYNPanel2"));
    ZYNPanel2->setGeometry(179, 0, 221, 41);
    ZYNPanel2->setColor(clBlack);
    ZYNPanel2->setBevelInner(TZYNPanel::TPanelBevel::bvLowered);
    ZYNPanel2->setBevelOuter(TZYNPanel::TPanelBevel::bvNone);

    // Only the rectangle's corner places the read-out; the cell count and pixel spacing are set
    // instead of a size.
    const auto lcd = [this](const char* name, QRect at, int cells, int spacing, TColor off,
                            const QString& text) {
        auto* l = new TLCDLabel(ZYNPanel2);
        l->setObjectName(QLatin1String(name));
        l->setTextLength(cells);
        l->setPixelSpacing(spacing);
        l->move(at.topLeft());
        l->setPixelOn(clLime);
        l->setPixelOff(off);
        l->setCaption(text);
        return l;
    };
    // These captions stand only until the first UpdateClock and RefreshDisplay write the real time
    // and frequency.
    LEDClock = lcd("LEDClock", QRect(3, 3, 123, 17), 11, 1, clGreen, QStringLiteral("01:01:01 PM"));
    LEDFreq = lcd("LEDFreq", QRect(3, 20, 123, 17), 11, 1, clGreen, QStringLiteral("101.124"));
    LEDRes = lcd("LEDRes", QRect(178, 25, 37, 11), 5, 0, clBlack, QStringLiteral("0.100"));

    // The red is a starting colour: RefreshDisplay repaints this lamp and ScanLight in LEDClock's
    // on and off colours, so they follow the read-out's scheme.
    StereoLight = indicator(QStringLiteral("St"), ZYNPanel2, QRect(157, 6, 11, 15), clRed);
    StereoLight->setObjectName(QStringLiteral("StereoLight"));
    StereoLight->setToolTip(tr("Stereo Detected"));
    // The second argument tells translators this "Scan" from the panel caption of the same
    // spelling. The lamp's Tag doubles as the scan flag: non-zero means scanning, for
    // RefreshDisplay and for the timer's condition.
    ScanLight = indicator(tr("Scan", "lamp"), ZYNPanel2, QRect(142, 22, 28, 15), clRed);
    ScanLight->setObjectName(QStringLiteral("ScanLight"));
    lblMute = indicator(tr("Mute", "lamp"), ZYNPanel2, QRect(183, 5, 23, 14), clRed);
    lblMute->setObjectName(QStringLiteral("lblMute"));
    // Unlike the other lamps, this one is switched by visibility and not by colour.
    lblMute->hide();

    lblAlarmClock = new THyperLabel(ZYNPanel2);
    lblAlarmClock->setObjectName(QStringLiteral("lblAlarmClock"));
    lblAlarmClock->setGeometry(141, 6, 13, 16);
    lblAlarmClock->setToolTip(tr("Setup Alarm Clock"));
    // RefreshDisplay sets both colours alike too, so the pointer passing over does not look like a
    // change of the alarm's state.
    lblAlarmClock->setColorEnter(clRed);
    lblAlarmClock->setColorLeave(clRed);

    // Edit1, the direct-entry box, is made when first opened (FrequencyEntry).

    ZYNPanel3 = new TZYNPanel(client);
    ZYNPanel3->setObjectName(QStringLiteral("ZYNPanel3"));
    ZYNPanel3->setGeometry(400, 0, 196, 45);
    // lblTune, lblScan and lblVolume size themselves to their text: made with the fonts
    // (ApplyPanelFonts).

    const auto updown = [this](const char* name, QRect at, TUDOrientation o, const char* hint) {
        auto* u = new TUpDown(ZYNPanel3);
        u->setObjectName(QLatin1String(name));
        u->setOrientation(o);
        u->setGeometry(at);
        // Position 1 in a range of 0 to 2 leaves a step free in either direction. The click
        // handlers are told which button was pressed, so the control serves as a pair of buttons
        // and not as a value.
        u->setMin(0);
        u->setMax(2);
        u->setPosition(1);
        u->setWrap(false);
        // hint is a variable here, which the translation tools cannot collect; the QT_TR_NOOP
        // around each literal below is what gets it into the translation files.
        u->setToolTip(tr(hint));
        u->setContextMenuPolicy(Qt::NoContextMenu);
        return u;
    };
    btnTune = updown("btnTune", QRect(28, 1, 107, 16), TUDOrientation::udHorizontal,
                     QT_TR_NOOP("Tune (Shift-Click= Fine Tune)"));
    btnSeek =
        updown("btnSeek", QRect(28, 23, 107, 16), TUDOrientation::udHorizontal, QT_TR_NOOP("Scan"));
    btnSeek->setArrowsLeft(true);
    btnVolume = updown("btnVolume", QRect(178, 1, 16, 36), TUDOrientation::udVertical,
                       QT_TR_NOOP("Volume"));

    ZYNPanel1 = new TZYNPanel(client);
    ZYNPanel1->setObjectName(QStringLiteral("ZYNPanel1"));
    btnMute = new TSpeedButton(TGlyphKind::Speaker, ZYNPanel1);
    btnMute->setObjectName(QStringLiteral("btnMute"));
    btnMute->setGeometry(2, 8, 25, 25);
    btnMute->setToolTip(tr("Mute"));
    btnOff = new TSpeedButton(TGlyphKind::Power, ZYNPanel1);
    btnOff->setObjectName(QStringLiteral("btnOff"));
    btnOff->setGeometry(32, 8, 25, 25);
    btnOff->setToolTip(tr("Power Off"));

    for (TZYNPanel* p : {pnlRight, ZYNPanel1, ZYNPanel2, ZYNPanel3})
        p->setBevelOuter(TZYNPanel::TPanelBevel::bvNone);
    // Reaches only the widgets that exist by now, so Edit1 and the captions, made later, set the
    // same policy themselves. The menu is opened by eventFilter on the right button's release
    // instead.
    for (QWidget* w : client->findChildren<QWidget*>())
        w->setContextMenuPolicy(Qt::NoContextMenu);

    // pnlRight and ZYNPanel1 are aligned to the client area's left and right edges.
    client->installEventFilter(this);
    // The client area may already have its size and send no resize of its own, so a made-up one
    // does the first layout. eventFilter reads the size from the widget, not from the event.
    QResizeEvent initial(client->size(), client->size());
    eventFilter(client, &initial);
}

void TfrmMain::ApplyPanelFonts()
{
    StereoLight->setFont(ArialPx(12));
    ScanLight->setFont(ArialPx(12));
    lblMute->setFont(ArialPx(11));
    const auto caption = [this](const QString& text, QPoint at) {
        auto* l = new TLabel3D(text, ZYNPanel3);
        l->move(at);
        l->setContextMenuPolicy(Qt::NoContextMenu);
        // Before the up-downs, among the panel's children and in its stacking, as if made first.
        l->stackUnder(btnTune);
        return l;
    };
    // Each caption goes directly below btnTune and so above the one made before it, which leaves
    // them stacked in the order of these three lines.
    lblTune = caption(tr("Tune", "panel caption"), QPoint(5, 1));
    lblScan = caption(tr("Scan", "panel caption"), QPoint(4, 24));
    lblVolume = caption(tr("Volume", "panel caption"), QPoint(142, 3));
}

void TfrmMain::CreateMenu()
{
    using K = TMenuItem::Kind;
    // Made as the toolkit's menu when first popped (TMenuItem::Menu).
    PopupMenu = new TMenuItem(this, QString(), K::Submenu);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    const auto separator = [](TMenuItem* menu) { new TMenuItem(menu, QString(), K::Separator); };
    // The stations first, above the settings; counted from the bottom the menu is as it was.
    mnuFillPresets = new TMenuItem(PopupMenu, tr("Fill presets from a band scan..."), K::Command);
    mnuImportPresets = new TMenuItem(PopupMenu, tr("Import presets..."), K::Command);
    mnuExportPresets = new TMenuItem(PopupMenu, tr("Export presets..."), K::Command);
    separator(PopupMenu);
    mnuColors = new TMenuItem(PopupMenu, tr("&Colors..."), K::Command);
    mnuPresetName = new TMenuItem(PopupMenu, tr("Name &Preset..."), K::Command);
    auto* card = new TMenuItem(PopupMenu, tr("Card Address"), K::Submenu);
    card->setObjectName(QStringLiteral("CardAddress1"));
    mnuCardAddress30C = new TMenuItem(card, QStringLiteral("30C"), K::Radio, 1);
    mnuCardAddress20C = new TMenuItem(card, QStringLiteral("20C"), K::Radio, 1);
    mnuCardAddress30C->setChecked(true);
    auto* dock = new TMenuItem(PopupMenu, tr("&Dock"), K::Submenu);
    dock->setObjectName(QStringLiteral("Dock1"));
    mnuDockTop = new TMenuItem(dock, tr("&Top"), K::Radio, 0);
    mnuDockBottom = new TMenuItem(dock, tr("&Bottom"), K::Radio, 0);
    separator(dock);
    mnuFloating = new TMenuItem(dock, tr("&Floating"), K::Radio, 0);
    mnuDockTop->setChecked(true);
    mnuAutoHide = new TMenuItem(PopupMenu, tr("Auto &Hide"), K::Check);
    mnuAlwaysOnTop = new TMenuItem(PopupMenu, tr("Always On &Top"), K::Check);
    auto* alarm = new TMenuItem(PopupMenu, tr("&Alarm..."), K::Submenu);
    alarm->setObjectName(QStringLiteral("mnuAlarm"));
    mnuAlarmActive = new TMenuItem(alarm, tr("&Activate"), K::Check);
    mnuAlarmSetup = new TMenuItem(alarm, tr("&Setup..."), K::Command);
    separator(PopupMenu);
    mnuAbout = new TMenuItem(PopupMenu, tr("A&bout..."), K::Command);
    mnuWebSite = new TMenuItem(PopupMenu, tr("ZYN Zidovoziv (website)..."), K::Command);
    separator(PopupMenu);
    mTurnOff = new TMenuItem(PopupMenu, tr("&Turn Off and Exit"), K::Command);
    mExit = new TMenuItem(PopupMenu, tr("E&xit"), K::Command);

    // Every command, radio and check item gets its handler here; the submenu heads and separators
    // need none.
    mnuColors->OnClick = [this] { mnuColorsClick(); };
    mnuPresetName->OnClick = [this] { mnuPresetNameClick(); };
    mnuCardAddress30C->OnClick = [this] { mnuCardAddress30CClick(); };
    mnuCardAddress20C->OnClick = [this] { mnuCardAddress20CClick(); };
    mnuDockTop->OnClick = [this] { mnuDockTopClick(); };
    mnuDockBottom->OnClick = [this] { mnuDockBottomClick(); };
    mnuFloating->OnClick = [this] { mnuFloatingClick(); };
    mnuAutoHide->OnClick = [this] { mnuAutoHideClick(); };
    mnuAlwaysOnTop->OnClick = [this] { mnuAlwaysOnTopClick(); };
    mnuAlarmActive->OnClick = [this] { mnuAlarmActiveClick(); };
    mnuAlarmSetup->OnClick = [this] { mnuAlarmSetupClick(); };
    mnuFillPresets->OnClick = [this] { mnuFillPresetsClick(); };
    mnuImportPresets->OnClick = [this] { mnuImportPresetsClick(); };
    mnuExportPresets->OnClick = [this] { mnuExportPresetsClick(); };
    mnuAbout->OnClick = [this] { mnuAboutClick(); };
    // Shares the handler of the about box's link, so both lead to the same place.
    mnuWebSite->OnClick = [this] { dlgAboutInfoClick(); };
    // The same handler as the panel's power button, so the two cannot drift apart.
    mTurnOff->OnClick = [this] { btnOffClick(); };
    mExit->OnClick = [this] { btnCloseClick(); };
}

void TfrmMain::ConnectHandlers()
{
    // A preset button needs both ends of a press, because the time it is held counts (TimerTag).
    // The lambdas carry the button along, as the handlers are shared by all sixteen.
    for (int n = 1; n <= 16; ++n) {
        TStereoButton* b = StereoButton(n);
        connect(b, &TStereoButton::OnMouseDown, this,
                [this, b](Qt::MouseButton, Qt::KeyboardModifiers, bool, QPoint) {
                    StereoButton1MouseDown(b);
                });
        connect(
            b, &TStereoButton::OnMouseUp, this,
            [this, b](Qt::MouseButton, Qt::KeyboardModifiers, QPoint) { StereoButton1MouseUp(b); });
    }
    connect(btnTune, &TUpDown::OnClick, this, &TfrmMain::btnTuneClick);
    // OnChanging hands over a bool by reference for the handler to answer in, so these connections
    // must stay direct; a queued call could not answer in time.
    connect(btnTune, &TUpDown::OnChanging, this, &TfrmMain::btnTuneChanging);
    connect(btnSeek, &TUpDown::OnClick, this, &TfrmMain::btnSeekClick);
    connect(btnSeek, &TUpDown::OnChanging, this, &TfrmMain::btnSeekChanging);
    connect(btnVolume, &TUpDown::OnClick, this, &TfrmMain::btnVolumeClick);
    connect(btnVolume, &TUpDown::OnChanging, this, &TfrmMain::btnVolumeChanging);
    connect(btnMute, &TSpeedButton::OnClick, this, &TfrmMain::btnMuteClick);
    connect(btnOff, &TSpeedButton::OnClick, this, &TfrmMain::btnOffClick);
    connect(LEDRes, &TLCDLabel::OnClick, this, &TfrmMain::LEDResClick);
    connect(LEDFreq, &TLCDLabel::OnClick, this, &TfrmMain::LEDFreqClick);
    // Taken at the press and not as a click, because the handler needs the mouse button and the
    // modifier keys.
    connect(LEDClock, &TLCDLabel::OnMouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint) {
                LEDClockMouseDown(button, shift);
            });
    connect(lblAlarmClock, &THyperLabel::OnClick, this, &TfrmMain::mnuAlarmSetupClick);
}

void TfrmMain::closeEvent(QCloseEvent* event)
{
    if (!FClosed) FormClose();
    event->accept();
}

// Serves both as the client area's own filter and as the application's. True ends an event here,
// false lets it go on to its receiver.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event)
{
    // Keeps pnlRight at the left edge and ZYNPanel1 at the right: a client 656 wide puts the
    // latter at x 596, just where ZYNPanel3 ends. The event passes on, since the client area still
    // needs its resize.
    if (watched == ClientArea() && event->type() == QEvent::Resize) {
        const QSize s = ClientArea()->size();
        pnlRight->setGeometry(0, 0, 178, s.height());
        ZYNPanel1->setGeometry(s.width() - 60, 0, 60, s.height());
        return false;
    }
    auto* w = qobject_cast<QWidget*>(watched);
    // Dialogs and other top-level windows pass through the application's filter as well; their
    // keys and clicks are not this panel's.
    if (!w || w->window() != this) return false;

    if (event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The control still gets its release (a preset button ends its hold); the menu comes
        // after it, as a context menu follows the button-up.
        const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The position is copied because the event is gone by the time the queued call runs. With
        // this window as context, the call is dropped if the window is destroyed first.
        QMetaObject::invokeMethod(
            this, [this, at] { PopupAt(at); }, Qt::QueuedConnection);
        return false;
    }
    if (event->type() == QEvent::KeyPress && (w == this || isAncestorOf(w))) {
        auto* ke = static_cast<QKeyEvent*>(event);
        // A key event the focused control ignores travels on to its parents; preview it once,
        // at the control it was sent to.
        if (event == FLastKey && FLastKeyReceiver && w != FLastKeyReceiver &&
            w->isAncestorOf(FLastKeyReceiver)) {
            // The receiver moves up with the event, so each further parent is recognised in turn.
            // It also lets the test below notice the client area's second visit, when the receiver
            // is already the client area itself.
            FLastKeyReceiver = w;
            return false;
        }
        // The client area's own filter (for its resize) is this one too: a key travelling up
        // through it is seen there twice.
        if (event == FLastKey && w == FLastKeyReceiver && w == ClientArea()) return false;
        // Only the event's address is kept, to be compared and never followed, since the event
        // does not outlive its delivery. The receiver is a QPointer and turns null if the control
        // is destroyed.
        FLastKey = event;
        FLastKeyReceiver = w;
        // Goes before the character handling: a key taken here reaches neither FormKeyPress nor
        // the focused control.
        if (FormKeyDown(ke->key(), ke->modifiers())) return true;
        // Key preview: the window sees each typed character before the focused control.
        if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
            // Return and the keypad's Enter both reach the handlers as character 13. The variable
            // is passed by reference, so Edit1KeyPress gets it as FormKeyPress left it.
            QChar key(13);
            FormKeyPress(key);
            // The open entry box handles the key itself, and true keeps the line edit from acting
            // on it a second time.
            if (w == Edit1 && Edit1->isVisible()) {
                Edit1KeyPress(key);
                return true;
            }
            return false;
        }
        const QString text = ke->text();
        // Keys without text, and combinations such as Ctrl+C whose text is a control character,
        // are not offered to FormKeyPress.
        if (text.size() == 1 && text[0].isPrint()) {
            QChar key = text[0];
            FormKeyPress(key);
            // The character may have closed the window, and then the focused control must not
            // receive it any more.
            if (FClosed) return true;
        }
    }
    return false;
}
