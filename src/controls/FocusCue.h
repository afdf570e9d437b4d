#pragma once

#include <QColor>
#include <QRect>

class QFocusEvent;
class QPainter;
class QWidget;

// Whether a control shows that it has the keyboard focus. The dotted rectangle appears only once
// the keyboard has been used on the control (a Tab into it, or a key while it has the focus), so
// a user of the mouse alone sees the panel exactly as before.
class TFocusCue
{
public:
    // Call from focusInEvent: a Tab or Backtab shows the cue; a window coming back to the front
    // keeps whatever the control showed before.
    void focusIn(const QFocusEvent* event);
    // Call for a key the control takes while it has the focus.
    void keyUsed() { FShown = true; }
    bool shown(const QWidget& control) const;

    // The classic focus rectangle: every other pixel of the frame, in the given rectangle, in the
    // window frame's colour unless the control is drawn on black.
    // Space and Enter press the focused control, as a click does.
    static bool pressKey(int key);
    static void paint(QPainter& p, const QRect& r);
    static void paint(QPainter& p, const QRect& r, const QColor& ink);

private:
    bool FShown = false;
};
