#pragma once

#include <QColor>
#include <QPalette>
#include <QtGlobal>

// The platform's 32-bit colour: red in the lowest byte, then green, then blue, top byte zero. A
// value with the top bit set names a system colour by the index in its low byte.
using TColor = quint32;

constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clLime = 0x00FF00,
                 clRed = 0x0000FF, clBlue = 0xFF0000, clWhite = 0xFFFFFF;

constexpr TColor clSystemColor = 0x80000000;
constexpr TColor clWindowFrame = 0x80000006, clWindowText = 0x80000008, clBtnFace = 0x8000000F,
                 clBtnShadow = 0x80000010, clBtnHighlight = 0x80000014;

// A system colour is looked up in the application palette; a plain value comes back unchanged.
// Unknown system indices give black, as the platform's lookup does.
TColor ColorToRGB(TColor c);
QColor ColorToQColor(TColor c);
TColor QColorToColor(const QColor& c);

// The grey late-nineties desktop: silver faces, white highlights, grey shadows, black frames.
// Programs that want the classic look set it as the application palette.
QPalette ClassicPalette();
