#pragma once

#include <QMouseEvent>
#include <QPoint>
#include <QtMath>

// The pixel a mouse event lies on, in the receiver's client coordinates.
inline QPoint ClientPos(const QMouseEvent* event)
{
    const QPointF p = event->position();
    return QPoint(qFloor(p.x()), qFloor(p.y()));
}
