#pragma once

#include "fakes/FakeClock.h"
#include "platform/core/Clock.h"

#include <functional>

// A fake clock that lets a test look at the window each time a slide sleeps after a frame.
class SteppingClock : public platform::FakeClock
{
public:
    std::function<void()> onSleep;
    void sleep(int ms) override
    {
        if (onSleep) onSleep();
        FakeClock::sleep(ms);
    }
};
