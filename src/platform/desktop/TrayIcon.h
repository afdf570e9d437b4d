#pragma once

#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <memory>

namespace platform
{

// The program's icon in the notification area. It keeps what it was told (icon, tip, menu, shown
// or not) so that the window can read it back; the system may still not display it: with no
// notification area on the desktop an active icon simply does not show and nothing is reported.
//
// A new icon is inactive. A right-button press on the icon is reported by rightButtonPressed();
// the icon never pops its menu by itself, the window does that after raising itself. Left clicks
// and double clicks are not reported.
class TrayIcon : public QObject
{
    Q_OBJECT

public:
    // The notification area keeps no more of a tip than this.
    static constexpr int kMaxToolTipLength = 63;

    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;
    ~TrayIcon() override = default;

    void setIcon(const QIcon& icon);
    QIcon icon() const { return m_icon; }

    // Keeps the first kMaxToolTipLength characters of text (never half of a surrogate pair).
    void setToolTip(const QString& text);
    QString toolTip() const { return m_toolTip; }

    // true shows the icon, false removes it.
    void setActive(bool active);
    bool isActive() const { return m_active; }

    // The menu that goes with the icon; not owned. It is not handed to the system, which would
    // pop it on its own terms; the receiver of rightButtonPressed() pops it.
    void setMenu(QMenu* menu) { m_menu = menu; }
    QMenu* menu() const { return m_menu; }

    // text cut to what the notification area keeps.
    static QString clippedToolTip(const QString& text);

signals:
    // The right mouse button went down over the icon; globalPos is the pointer, in screen pixels.
    void rightButtonPressed(const QPoint& globalPos);

protected:
    explicit TrayIcon(QObject* parent = nullptr);

    // Called only when the value really changes.
    virtual void applyIcon(const QIcon& icon) = 0;
    virtual void applyToolTip(const QString& text) = 0;
    virtual void applyActive(bool active) = 0;

private:
    QIcon m_icon;
    QString m_toolTip;
    bool m_active = false;
    QPointer<QMenu> m_menu;
};

// The desktop's notification area (QSystemTrayIcon). Needs a QApplication.
std::unique_ptr<TrayIcon> createTrayIcon();

} // namespace platform
