#pragma once

#include "controls/Color.h"
#include "controls/FocusCue.h"

#include <QPointer>
#include <QString>
#include <QWidget>

enum class TButtonState { bsUp, bsDown };

// A small push button with a rectangular lamp on its face: a click toggles the lamp. It paints
// every pixel itself. It takes the keyboard focus by Tab only, so a click leaves the focus where it
// was; Space or Enter then presses it as the left mouse button does.
//
// The accelerator ("&X" in Caption) is offered the way dialog characters are: the button watches
// the key presses that reach its top-level window without being taken by the focused widget, and
// DialogChar() decides whether the character is its accelerator.
class TStereoButton : public QWidget
{
    Q_OBJECT

public:
    explicit TStereoButton(QWidget* parent = nullptr);
    ~TStereoButton() override;

    int Border() const { return FBorder; }
    void setBorder(int border);

    // Index 0 is the dark-lamp colour, index 1 the lit one; other indices are ignored.
    TColor GetLampColor(int index) const;
    // Repaints even when the colour is unchanged.
    void SetLampColor(int index, TColor color);
    TColor OnColor() const { return GetLampColor(1); }
    void setOnColor(TColor color) { SetLampColor(1, color); }
    TColor OffColor() const { return GetLampColor(0); }
    void setOffColor(TColor color) { SetLampColor(0, color); }

    bool IsOn() const { return FIsOn; }
    void setIsOn(bool on);

    // Only the first 255 characters are drawn.
    QString Caption() const { return FCaption; }
    void setCaption(const QString& caption);

    int Tag() const { return FTag; }
    void setTag(int tag) { FTag = tag; }

    QString Hint() const { return FHint; }
    void setHint(const QString& hint);
    bool ShowHint() const { return FShowHint; }
    void setShowHint(bool show);

    TButtonState PressState() const { return FPressState; }

    // Toggles the lamp and raises OnClick, as a mouse click or the accelerator does.
    void Click();
    // Takes ch as the accelerator when it matches Caption's and the button is enabled.
    bool DialogChar(QChar ch);
    // A press (down) or release of the button from the keyboard: the same signals as the left
    // mouse button pressed and released on the button's middle. A release without a press does
    // nothing.
    void PressFromKeyboard(bool down);

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, bool doubleClick,
                     QPoint pos);
    void OnMouseMove(Qt::MouseButtons buttons, Qt::KeyboardModifiers shift, QPoint pos);
    void OnMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void press(QMouseEvent* event, bool doubleClick);
    void setPressState(TButtonState state);
    void watchWindow();

    bool FPressHeld = false;
    TColor FLampColors[2] = {clMaroon, clLime};
    TButtonState FPressState = TButtonState::bsUp;
    bool FIsOn = false;
    int FBorder = 5;
    // A left press (not the second of a double click) that a left release inside turns into a
    // click; it survives the release of other buttons.
    bool FClickPending = false;
    QString FCaption;
    int FTag = 0;
    QString FHint;
    bool FShowHint = true;
    QPointer<QWidget> FWatchedWindow;
    bool FKeyHeld = false;
    TFocusCue FFocusCue;
};
