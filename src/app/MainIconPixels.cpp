/*
 * Wraps each built-in pixel table in a QImage and copies it into a QPixmap of one QIcon.
 */
#include "app/MainIconPixels.h"

#include <QImage>
#include <QPixmap>

QIcon MainIcon()
{
    QIcon icon;
    for (const TIconPixels& p : MainIconPixels())
        icon.addPixmap(QPixmap::fromImage(QImage(reinterpret_cast<const uchar*>(p.argb), p.size,
                                                 p.size, QImage::Format_ARGB32_Premultiplied)));
    return icon;
}
