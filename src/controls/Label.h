#pragma once

#include "controls/Color.h"

#include <QLabel>

// A plain text label with a font colour and a free integer Tag, as the display's indicators use.
class TLabel : public QLabel
{
    Q_OBJECT
public:
    TLabel(const QString& caption, QWidget* parent);

    int Tag() const { return FTag; }
    void setTag(int tag) { FTag = tag; }
    TColor FontColor() const { return FFontColor; }
    void setFontColor(TColor color);

private:
    int FTag = 0;
    TColor FFontColor = clWindowText;
};
