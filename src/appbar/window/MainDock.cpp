// The main window's dock commands, and how it follows the bar's edge: menu checks, tray icon
// and the stored dock state.
#include "app/frm_Main.h"

#include "controls/MenuItem.h"
#include "platform/desktop/TrayIcon.h"
#include "platform/settings/RegistryEnhanced.h"

namespace
{

// "Monitor" only when it changes: the bar's edge is applied again on every notification of the
// shell, and the monitor changes far less often.
void StoreMonitor(TRegistryEnhanced& registry, const QString& monitor)
{
    if (registry.ReadValue("Monitor", "").AsString() != monitor)
        registry.WriteValue("Monitor", monitor);
}

} // namespace

void TfrmMain::EdgeChanged(bool DuringMove, TAppBarEdge NewEdge)
{
    // The start-up restores the edge first; the pass posted at window creation brings the menu,
    // the tray icon and the store in line afterwards.
    if (Loading) return;
    if (!DuringMove) {
        switch (NewEdge) {
        case TAppBarEdge::abeFloat:
            TrayIcon().setActive(true);
            mnuFloating->setChecked(true);
            Registry->WriteValue("Dock", "Float");
            Registry->WriteValue("X", Left());
            Registry->WriteValue("Y", Top());
            break;
        case TAppBarEdge::abeTop:
            TrayIcon().setActive(false);
            mnuDockTop->setChecked(true);
            Registry->WriteValue("Dock", "Top");
            StoreMonitor(*Registry, Monitor());
            break;
        case TAppBarEdge::abeBottom:
            TrayIcon().setActive(false);
            mnuDockBottom->setChecked(true);
            Registry->WriteValue("Dock", "Bottom");
            StoreMonitor(*Registry, Monitor());
            break;
        default:
            break;
        }
    }
    TAppBar::EdgeChanged(DuringMove, NewEdge);
}

void TfrmMain::AutoHideRefused()
{
    TAppBar::AutoHideRefused();
    mnuAutoHide->Click();
}

void TfrmMain::mnuDockTopClick()
{
    mnuDockTop->setChecked(true);
    Registry->WriteValue("Dock", "Top");
    // At the top of the monitor it stands on, which a floating bar may have been moved to.
    setMonitor(MonitorStoodOn());
    ApplyEdge(TAppBarEdge::abeTop);
    ReapplyEdge();
}

void TfrmMain::mnuDockBottomClick()
{
    mnuDockBottom->setChecked(true);
    Registry->WriteValue("Dock", "Bottom");
    setMonitor(MonitorStoodOn());
    ApplyEdge(TAppBarEdge::abeBottom);
    ReapplyEdge();
}

void TfrmMain::mnuFloatingClick()
{
    mnuFloating->setChecked(true);
    // One value carries "Float", then "X", then "Y": reading leaves it as it was when the store
    // cannot be opened, and the conversion then fails, leaving the edge unchanged.
    TValue value("Float");
    Registry->WriteValue("Dock", value);
    Registry->ReadStoredValue("X", value);
    setLeft(value.AsInteger());
    Registry->ReadStoredValue("Y", value);
    setTop(value.AsInteger());
    ApplyEdge(TAppBarEdge::abeFloat);
    ReapplyEdge();
}

void TfrmMain::mnuAutoHideClick()
{
    if (Loading) return;
    mnuAutoHide->setChecked(!mnuAutoHide->Checked());
    setAutoHide(mnuAutoHide->Checked());
    Registry->WriteValue("AutoHide", mnuAutoHide->Checked() ? 1 : 0);
    ReapplyEdge();
}

void TfrmMain::mnuAlwaysOnTopClick()
{
    mnuAlwaysOnTop->setChecked(!mnuAlwaysOnTop->Checked());
    setAlwaysOnTop(mnuAlwaysOnTop->Checked());
    Registry->WriteValue("AlwaysOnTop", mnuAlwaysOnTop->Checked() ? 1 : 0);
    ReapplyEdge();
}
