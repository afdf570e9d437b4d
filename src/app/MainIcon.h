#pragma once

#include <QIcon>
#include <QImage>

// The program's icon: a small portable radio with a lit dial. data/icons/wavedeck.svg is the same
// drawing for the desktop's icon theme; the installed PNGs are rendered from MainIconImage().
QIcon MainIcon();

// The icon drawn at size x size pixels, transparent around the radio.
QImage MainIconImage(int size);
