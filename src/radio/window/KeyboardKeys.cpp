// The keys that stand in for the mouse: tuning and scanning by the arrow keys, direct entry, the
// tuning step and the alarm setup by function keys, the pop-up menu by the menu key. None of them
// is a character, so the typed keys of the keyboard control keep their meaning.
#include "app/frm_Main.h"

#include "controls/UpDown.h"

#include <QLineEdit>

namespace
{

// A focused arrow control takes the arrow keys along its own axis.
bool FocusTakesArrow(const QWidget* focus, int key)
{
    const auto* updown = qobject_cast<const TUpDown*>(focus);
    if (!updown) return false;
    const bool horizontal = updown->Orientation() == TUDOrientation::udHorizontal;
    return horizontal ? key == Qt::Key_Left || key == Qt::Key_Right
                      : key == Qt::Key_Up || key == Qt::Key_Down;
}

} // namespace

bool TfrmMain::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    const Qt::KeyboardModifiers mods =
        Shift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool shift = mods == Qt::ShiftModifier;
    if (Key == Qt::Key_Menu || (Key == Qt::Key_F10 && shift)) {
        // Below the focused control, or at the panel's corner, as a context menu key does.
        const QWidget* at = focusWidget() && isAncestorOf(focusWidget()) ? focusWidget() : this;
        PopupAt(at->mapToGlobal(QPoint(0, at->height())));
        return true;
    }
    // While a frequency is typed every other key belongs to the box; only Enter ends it.
    if (EntryOpen()) return false;
    if (mods && !shift) return false;
    switch (Key) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (FocusTakesArrow(focusWidget(), Key)) return false;
        if (Key == Qt::Key_Right)
            shift ? btnFineTuneUpClick() : btnTuneUpClick();
        else
            shift ? btnFineTuneDownClick() : btnTuneDownClick();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (shift || FocusTakesArrow(focusWidget(), Key)) return false;
        Key == Qt::Key_Up ? btnScanUpClick() : btnScanDownClick();
        return true;
    case Qt::Key_F2:
        if (shift) return false;
        LEDFreqClick();
        return true;
    case Qt::Key_F3:
        if (shift) return false;
        LEDResClick();
        return true;
    case Qt::Key_F4:
        if (shift) return false;
        mnuAlarmSetupClick();
        return true;
    default:
        return false;
    }
}
