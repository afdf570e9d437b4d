#pragma once

#include "controls/Color.h"
#include "controls/FocusCue.h"

#include <QString>
#include <QWidget>

// A one-line dot-matrix read-out: 5 x 7 dots per character on a black background, lit dots in
// PixelOn and unlit ones in PixelOff so that they stay faintly visible. Its size follows from the
// number of cells and the dot spacing. Given a focus policy, it takes the focus by Tab; Space or
// Enter then clicks it.
class TLCDLabel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxCaption = 255;

    explicit TLCDLabel(QWidget* parent = nullptr);

    // Longer texts are cut to MaxCaption characters. An unchanged text schedules no paint; a new
    // one schedules only the cells whose character changed.
    QString Caption() const { return FCaption; }
    void setCaption(const QString& caption);

    TColor PixelOn() const { return FPixelOn; }
    void setPixelOn(TColor color);
    TColor PixelOff() const { return FPixelOff; }
    void setPixelOff(TColor color);

    int TextLength() const { return FTextLength; }
    void setTextLength(int cells);
    // 0 or 1 pixels between neighbouring dots.
    int PixelSpacing() const { return FPixelSpacing; }
    void setPixelSpacing(int spacing);

signals:
    void OnClick();
    void OnMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applySize();

    QString FCaption;
    TColor FPixelOn = clLime;
    TColor FPixelOff = clGreen;
    int FTextLength = 11;
    int FPixelSpacing = 1;
    bool FClickPending = false;
    bool FKeyHeld = false;
    TFocusCue FFocusCue;
};
