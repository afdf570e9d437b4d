/*
 * Keeps the station's name and text, and signals a change once both are stored.
 */
#include "tuner/TunerDevice.h"

TTunerDevice::TTunerDevice(QObject* owner) : QObject(owner) {}

void TTunerDevice::SetStationText(const QString& name, const QString& text)
{
    if (name == FStationName && text == FStationText) return;
    FStationName = name;
    FStationText = text;
    emit StationTextChanged(name, text);
}
