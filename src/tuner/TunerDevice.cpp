#include "tuner/TunerDevice.h"

TTunerDevice::TTunerDevice(QObject* owner) : QObject(owner) {}
