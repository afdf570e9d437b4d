// The pop-up menu, the tray icon's part in it, the about box and the maker's web page.
#include "app/frm_Main.h"

#include "app/About.h"
#include "app/Dialogs.h"
#include "app/StationTexts.h"
#include "controls/MenuItem.h"
#include "platform/desktop/MemoryInfo.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/desktop/UrlOpener.h"
#include "tuner/Frequency.h"
#include "tuner/TunerDevice.h"

#include <QFontMetrics>
#include <QMenu>
#include <QUrl>

void TfrmMain::PopupAt(QPoint globalPos)
{
    QMenu* menu = PopupMenu->Menu(this);
    TrayIcon().setMenu(menu);
    menu->popup(globalPos);
}

void TfrmMain::mnuAboutClick()
{
    TEPAboutDialog dlgAbout(this);
    dlgAbout.setProduct(QStringLiteral("WaveDeck"));
    // The card line follows a change of the card address made since the start.
    const TTunerDevice::TCapabilities caps = Tuner->Capabilities();
    QString notice = tr("Drives the ") + caps.description;
    if (!caps.hasAddress) notice += tr(". Card Address is off: it sets the jumper of the ISA card");
    // What is playing, where the station says so; cut to the box's width.
    const QString station = StationTip(FrequencyText(Tuner->shownFrequency()), Tuner->StationName(),
                                       Tuner->StationText());
    if (!station.isEmpty())
        notice +=
            QLatin1Char('\n') +
            QFontMetrics(dlgAbout.font()).elidedText(tr("Playing ") + station, Qt::ElideRight, 264);
    dlgAbout.setNotice(notice);
    dlgAbout.setDescription(tr("Windows 95/98 Interface for the RA300 and Radio-Track Cards."));
    dlgAbout.setSerial(dlgAboutSerial);
    dlgAbout.setMemoryKB(FServices.memory.totalPhysicalMemoryKB());
    // There is no resource meter on this system.
    dlgAbout.setFreeResources(100);
    connect(&dlgAbout, &TEPAboutDialog::InfoClick, this, &TfrmMain::dlgAboutInfoClick);
    FServices.dialogs.Exec(dlgAbout);
}

void TfrmMain::dlgAboutInfoClick()
{
    if (FServices.url.openUrl(QUrl(FServices.productUrl))) return;
    FServices.dialogs.Message(this, QStringLiteral("WAVEDECK"),
                              tr("Unable to start web browser. Make sure you have "
                                 "properly\nsetup Internet access on your system."),
                              TDialogs::Icon::Error);
}
