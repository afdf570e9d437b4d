#pragma once

#include "controls/FocusCue.h"

#include <QWidget>

enum class TGlyphKind { Speaker, Power };

// A flat picture button: no frame until the pointer is over it, raised while hovered, sunken
// while pressed. A click is a left release on the button after a left press on it. It takes the
// keyboard focus by Tab only; Space or Enter then clicks it.
class TSpeedButton : public QWidget
{
    Q_OBJECT

public:
    explicit TSpeedButton(TGlyphKind glyph, QWidget* parent = nullptr);

    TGlyphKind Glyph() const { return FGlyph; }
    // Emits OnClick, as the keyboard's command for this button does.
    void Click();

    bool Hovered() const { return FHovered; }
    bool Pressed() const { return FHeld && FHeldInside; }

    QSize sizeHint() const override { return QSize(25, 25); }

signals:
    void OnClick();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    TGlyphKind FGlyph;
    bool FHovered = false;
    bool FHeld = false;
    bool FHeldInside = false;
    bool FKeyHeld = false;
    TFocusCue FFocusCue;
};
