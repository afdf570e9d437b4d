#pragma once

#include "platform/shell/Shell.h"
#include "platform/shell/WaylandModuleTable.h"
#include "platform/shell/wayland/LayerPlacement.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QMouseEvent;
class QWidget;
class QWindow;
struct wl_display;
struct wl_surface;

namespace platform::wayland
{

class LayerShell;
class LayerSurface;

// The application-bar shell on a Wayland compositor with the layer shell.
//
// Every bar is a layer surface from its first showing on: docked, anchored to its edge and both
// sides with an exclusive zone of its thickness; auto-hide, with a zone of the sliver it leaves
// showing while it slides by its margin; floating, anchored to the output's corner at the place
// the program gives it (Wayland lets an ordinary window choose no place, and a tiling compositor
// would tile it). The role is given to the window's wl_surface when the window is about to be
// shown, before the toolkit commits a buffer, and the first configure is awaited there; menus and
// hints that open from a bar become overlay layer surfaces the same way, since the toolkit's
// pop-ups need a parent the layer shell cannot be without the toolkit's private interface.
//
// The compositor keeps the other panels to itself: ABM_QUERYPOS proposes the screen, and the
// compositor stacks the bars on one edge. Auto-hide is held per edge within this program.
// A Wayland client learns the pointer only relative to its surface, and the toolkit adds the
// position the program last gave the window; while the program drags the bar that position runs
// ahead of the compositor's, and the bar would run away. So the surface stays where it was while a
// button is held on it, the pointer events are told from there, and the bar goes to where the
// program put it when the button goes up.
//
// Always-on-top is the top layer for a docked bar, otherwise the bottom one; a floating or
// auto-hide bar is always on the top layer. A full-screen window covers the bottom layer, and on
// sway the top one as well, so no ABN_FULLSCREENAPP is raised.
class WaylandShell final : public QObject, public Shell
{
public:
    // The sliver an auto-hide bar leaves showing (twice the border), as the bar computes it.
    static constexpr int AutoHideSliver = 2;

    // post hands the bars their notifications (the program's postShellCallback).
    WaylandShell(std::unique_ptr<LayerShell> layerShell, ::wl_display* display, ShellPoster post);
    ~WaylandShell() override;

    quintptr AppBarMessage(quint32 msg, TAppBarData& data) override;
    QRect WorkArea() const override;
    std::vector<TMonitor> Monitors() const override;
    void SetZOrder(quintptr hWnd, TInsertAfter order) override;
    void ShowTaskButton(quintptr hWnd, bool show) override;
    void Flush() override;
    QString Name() const override { return QStringLiteral("Wayland layer shell"); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Bar {
        QPointer<QWidget> widget;
        LayerRole role = LayerRole::Floating;
        quint32 edge = 0;
        int reserve = 0;
        quint32 layer = LayerBottom;
        std::unique_ptr<LayerSurface> surface;
        // While a button is held on it: where the surface stays until the button goes up.
        std::optional<QPoint> held;
    };

    Bar* Find(quintptr hWnd);
    Bar* FindWindow(const QWindow* window);
    bool IsOurs(const QWindow* window) const;
    // A menu or hint whose parent is one of ours: it cannot be an xdg pop-up.
    bool OpensFromOurs(const QWindow* window) const;
    // Gives the window's wl_surface the layer role and waits for the first configure.
    std::unique_ptr<LayerSurface> MakeLayer(QWindow* window, quint32 layer, quint32 keyboard);
    static quint32 LayerOf(const Bar& bar);
    void Place(Bar& bar);
    void PlacePopup(QWindow* window, LayerSurface& surface);
    QRect ScreenOf(const QWindow* window) const;
    void ForgetPopup(QObject* gone);
    // A pointer event on a bar, told again with its screen position from where the surface is.
    bool RetellMouse(Bar& bar, QWindow* window, QMouseEvent* event);

    std::unique_ptr<LayerShell> m_layerShell;
    ::wl_display* m_display;
    ShellPoster m_post;
    std::vector<std::unique_ptr<Bar>> m_bars;
    std::map<QWindow*, std::unique_ptr<LayerSurface>> m_popups;
    std::array<quintptr, 4> m_autoHide{};
    bool m_retelling = false;
};

} // namespace platform::wayland
