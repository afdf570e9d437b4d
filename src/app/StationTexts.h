#pragma once

#include <QString>

// The station's RDS in the places the panel's dot matrix leaves to it.

// "95.800 MHz — NAME — text" from the frequency read-out's text, the station's name and its
// radio text; a part that is not known is left out with its dash. Empty when neither name nor
// text is known.
QString StationTip(const QString& frequencyText, const QString& name, const QString& text);
// The window's title: "WAVEDECK — NAME" while a named station is tuned, "WAVEDECK" otherwise.
QString StationWindowTitle(const QString& name);
