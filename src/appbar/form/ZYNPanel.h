#pragma once

#include "controls/Color.h"

#include <QFrame>

// A panel whose empty areas let the mouse through to the window beneath it, so that pressing
// there acts on the window (dragging the bar) while the controls on it keep their own clicks.
class TZYNPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int HTTRANSPARENT = -1;
    static constexpr int HTCLIENT = 1;

    enum class TPanelBevel { bvNone, bvLowered, bvRaised };

    explicit TZYNPanel(QWidget* parent = nullptr);

    bool Transparent() const { return FTransparent; }
    void setTransparent(bool transparent);

    TPanelBevel BevelInner() const { return FBevelInner; }
    void setBevelInner(TPanelBevel bevel);
    TPanelBevel BevelOuter() const { return FBevelOuter; }
    void setBevelOuter(TPanelBevel bevel);
    TColor Color() const { return FColor; }
    void setColor(TColor color);

    // HTTRANSPARENT where no visible, enabled child lies (while Transparent), else HTCLIENT.
    int HitTest(QPoint panelPos) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void route(QMouseEvent* event);

    bool FTransparent = true;
    TPanelBevel FBevelInner = TPanelBevel::bvNone;
    TPanelBevel FBevelOuter = TPanelBevel::bvRaised;
    TColor FColor = clBtnFace;
    // Whether the press under way was kept here; the rest of its events follow it.
    bool FHoldingPress = false;
};
