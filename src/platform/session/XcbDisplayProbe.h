#pragma once

#include "platform/session/DisplayProbe.h"

namespace platform
{

// The probe through XCB, the library the toolkit's X11 platform connects with.
class XcbDisplayProbe final : public DisplayProbe
{
public:
    Answer tryX11(const QString& display) override;
};

} // namespace platform
