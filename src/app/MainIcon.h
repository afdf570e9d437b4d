#pragma once

#include <QImage>

// The program's icon: a small portable radio with a lit dial. data/icons/wavedeck.svg is the same
// drawing for the desktop's icon theme; the installed PNGs and the window's icon
// (MainIconPixels.h) are rendered from MainIconImage() at build time.

// The icon drawn at size x size pixels, transparent around the radio.
QImage MainIconImage(int size);
