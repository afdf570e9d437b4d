#pragma once

#include "controls/Color.h"
#include "controls/FocusCue.h"

#include <QWidget>

// A link-style label that takes ColorEnter while the mouse is over it and ColorLeave otherwise.
// Its face is a small clock face, drawn here so that no symbol font is needed. It takes the
// keyboard focus by Tab only; Space or Enter then clicks it.
class THyperLabel : public QWidget
{
    Q_OBJECT

public:
    explicit THyperLabel(QWidget* parent = nullptr);

    TColor ColorEnter() const { return FColorEnter; }
    void setColorEnter(TColor color);
    // Recolours the label at once while the mouse is outside it.
    TColor ColorLeave() const { return FColorLeave; }
    void setColorLeave(TColor color);
    // The colour the face is drawn in now.
    TColor FontColor() const { return FFontColor; }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void setFontColor(TColor color);

    TColor FColorEnter = clRed;
    TColor FColorLeave = clBlue;
    TColor FFontColor = clBlue;
    bool FMouseInside = false;
    bool FClickPending = false;
    bool FKeyHeld = false;
    TFocusCue FFocusCue;
};
