#pragma once

// Shared by the controls' tests: a palette whose system colours are known and distinct, mouse
// input routed through the window system (implicit grab, double-click synthesis), and a record
// of the paint events a widget receives.

#include "controls/Color.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPalette>
#include <QRegion>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace testsupport
{

// Every system colour the controls use has its own value, so that a mix-up shows in pixels.
inline QPalette TestPalette()
{
    QPalette p = ClassicPalette();
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));         // window frame
    p.setColor(QPalette::Button, QColor(192, 192, 192));   // button face
    p.setColor(QPalette::Dark, QColor(128, 128, 128));     // button shadow
    p.setColor(QPalette::Light, QColor(255, 255, 255));    // button highlight
    p.setColor(QPalette::Midlight, QColor(224, 224, 224)); // 3-D light
    p.setColor(QPalette::WindowText, QColor(16, 0, 64));   // text
    p.setColor(QPalette::ButtonText, QColor(0, 0, 0));
    p.setColor(QPalette::Window, QColor(192, 192, 192));
    return p;
}

inline QColor Frame()
{
    return QColor(0, 0, 0);
}
inline QColor Face()
{
    return QColor(192, 192, 192);
}
inline QColor Shadow()
{
    return QColor(128, 128, 128);
}
inline QColor Highlight()
{
    return QColor(255, 255, 255);
}
inline QColor Text()
{
    return QColor(16, 0, 64);
}

inline QImage Render(QWidget* w)
{
    return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QColor Pixel(const QImage& image, int x, int y)
{
    return QColor(image.pixel(x, y));
}

// Mouse input in a widget's own coordinates, delivered through its window as the window system
// would deliver it.
class Mouse
{
public:
    explicit Mouse(QWidget* target) : m_target(target) {}

    void press(QPoint pos, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers mods = {})
    {
        QTest::mousePress(window(), button, mods, toWindow(pos));
    }
    void release(QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                 Qt::KeyboardModifiers mods = {})
    {
        QTest::mouseRelease(window(), button, mods, toWindow(pos));
    }
    void click(QPoint pos, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(window(), button, {}, toWindow(pos));
    }
    // Press, release, press, release at one moment: the window system makes it a double click.
    void doubleClick(QPoint pos)
    {
        QTest::mouseDClick(window(), Qt::LeftButton, {}, toWindow(pos));
    }
    void move(QPoint pos) { QTest::mouseMove(window(), toWindow(pos)); }

private:
    QWindow* window() const { return m_target->window()->windowHandle(); }
    QPoint toWindow(QPoint pos) const { return m_target->mapTo(m_target->window(), pos); }

    QWidget* m_target;
};

// Collects the region of every paint event the watched widget receives.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget* watched) : QObject(watched), m_watched(watched)
    {
        watched->installEventFilter(this);
    }

    QList<QRegion> regions;

    void clear() { regions.clear(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_watched && event->type() == QEvent::Paint)
            regions.append(static_cast<QPaintEvent*>(event)->region());
        return false;
    }

private:
    QWidget* m_watched;
};

// A top-level window with a sentinel child whose paint proves that a round of scheduled painting
// has been delivered, so that the absence of other paints means something.
class Stage : public QWidget
{
public:
    Stage()
    {
        resize(400, 200);
        setAutoFillBackground(true);
        m_sentinel = new QWidget(this);
        m_sentinel->setGeometry(390, 190, 10, 10);
        m_sentinelPaints = new PaintRecorder(m_sentinel);
    }

    bool showAndWait()
    {
        show();
        return QTest::qWaitForWindowExposed(this);
    }

    // Schedules a paint of the sentinel and waits until it arrives; scheduled paints of other
    // widgets of this window are delivered in the same round.
    bool flushPaints()
    {
        m_sentinelPaints->clear();
        m_sentinel->update();
        return QTest::qWaitFor([&] { return !m_sentinelPaints->regions.isEmpty(); });
    }

private:
    QWidget* m_sentinel;
    PaintRecorder* m_sentinelPaints;
};

inline void UseTestPalette()
{
    QApplication::setPalette(TestPalette());
}

} // namespace testsupport
