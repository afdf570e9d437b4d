// The main window's dock commands and its reactions to the bar's edge changes.
#include "app/frm_Main.h"

void TfrmMain::mnuDockTopClick() {}
void TfrmMain::mnuDockBottomClick() {}
void TfrmMain::mnuFloatingClick() {}
void TfrmMain::mnuAutoHideClick() {}
void TfrmMain::mnuAlwaysOnTopClick() {}

void TfrmMain::EdgeChanged(bool DuringMove, TAppBarEdge NewEdge)
{
    if (Loading) return;
    TAppBar::EdgeChanged(DuringMove, NewEdge);
}

void TfrmMain::AutoHideRefused()
{
    TAppBar::AutoHideRefused();
}
