#pragma once

#include <QIcon>
#include <QtGlobal>
#include <span>

// One size of the program's icon: size x size premultiplied ARGB values, row by row.
struct TIconPixels {
    int size;
    const quint32* argb;
};

// The icon at the sizes a window and the tray show, drawn by MainIconImage() when the program was
// built: showing it at start paints nothing (painting it took 2 M instructions and, with the
// curve stroker's and libm's pages it brought in, about 300 KiB of resident memory).
std::span<const TIconPixels> MainIconPixels();

// The program's icon, from MainIconPixels().
QIcon MainIcon();
