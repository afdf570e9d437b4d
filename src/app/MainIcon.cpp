#include "app/MainIcon.h"

#include <QPainter>

QImage MainIconImage(int size)
{
    QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    // Antialiased edges blur the 16-pixel picture into a grey blob.
    p.setRenderHint(QPainter::Antialiasing, size > 16);
    const qreal s = size / 32.0;
    p.scale(s, s);
    // Handle, then the cabinet.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.drawLine(QPointF(8, 9), QPointF(24, 3));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(QColor(0xC0, 0xC0, 0xC0));
    p.drawRoundedRect(QRectF(1.5, 9.5, 29, 20), 2, 2);
    // Speaker grille: two rings on the dark cone.
    p.setBrush(QColor(60, 60, 60));
    p.drawEllipse(QRectF(4, 13, 12, 12));
    p.setPen(QPen(QColor(150, 150, 150), 1));
    p.setBrush(Qt::NoBrush);
    for (int r = 2; r <= 5; r += 3)
        p.drawEllipse(QPointF(10, 19), r, r);
    // The dial: black glass with a blue read-out.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawRect(QRectF(18, 13, 10, 6));
    p.setBrush(QColor(0x00, 0x00, 0xFF));
    p.drawRect(QRectF(19, 15, 8, 2));
    p.setBrush(QColor(0x00, 0xC0, 0x00));
    p.drawEllipse(QRectF(19, 21, 3, 3));
    p.drawEllipse(QRectF(24, 21, 3, 3));
    return img;
}
