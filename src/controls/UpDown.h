#pragma once

#include "controls/FocusCue.h"

#include <QWidget>

class QTimer;

enum class TUDBtnType { btNext, btPrev };
enum class TUDOrientation { udHorizontal, udVertical };

// A pair of arrow buttons that step a position within Min..Max. Horizontal: next is the right
// arrow, previous the left one; vertical: next is the upper arrow. Holding an arrow repeats it
// after a short delay, as long as the pointer stays on that arrow. It takes the keyboard focus by
// Tab only; the arrow keys along its axis then press its arrows, repeating as a held key does.
class TUpDown : public QWidget
{
    Q_OBJECT

public:
    static constexpr int RepeatDelayMs = 400;
    static constexpr int RepeatIntervalMs = 100;

    explicit TUpDown(QWidget* parent = nullptr);

    TUDOrientation Orientation() const { return FOrientation; }
    void setOrientation(TUDOrientation orientation);
    // Which side of a companion control the arrows would sit on. These controls stand alone, so,
    // as with the platform's own control without a companion, the arrows keep filling the whole
    // control, previous on the left, next on the right.
    bool ArrowsLeft() const { return FArrowsLeft; }
    void setArrowsLeft(bool left) { FArrowsLeft = left; }

    int Min() const { return FMin; }
    void setMin(int min);
    int Max() const { return FMax; }
    void setMax(int max);
    int Position() const { return FPosition; }
    // Clamped to Min..Max.
    void setPosition(int position);
    bool Wrap() const { return FWrap; }
    void setWrap(bool wrap) { FWrap = wrap; }

    // What a click on that arrow does: OnChanging first; if it allows the change, the position
    // steps by one and OnClick follows. At an end of the range without Wrap the arrow does
    // nothing after OnChanging.
    void ClickButton(TUDBtnType which);

    // The arrow under a point, if any.
    bool ButtonAt(QPoint pos, TUDBtnType& which) const;
    QRect ButtonRect(TUDBtnType which) const;

    QSize sizeHint() const override;

    // What each arrow is called for assistive technology ("Tune up").
    QString ArrowName(TUDBtnType which) const;
    void setArrowNames(const QString& next, const QString& prev);

signals:
    // A handler may change Position (the step then starts from there) or forbid the step.
    void OnChanging(bool& allowChange);
    void OnClick(TUDBtnType button);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void repeat();
    void endPress();
    void drawButton(QPainter& p, TUDBtnType which, bool down) const;

    TUDOrientation FOrientation = TUDOrientation::udVertical;
    bool FArrowsLeft = false;
    int FMin = 0;
    int FMax = 100;
    int FPosition = 0;
    bool FWrap = false;
    bool FHeld = false;
    TUDBtnType FHeldButton = TUDBtnType::btNext;
    bool FHeldShown = false;
    QTimer* FRepeatTimer;
    QString FNextName;
    QString FPrevName;
    bool FKeyHeld = false;
    TFocusCue FFocusCue;
};
