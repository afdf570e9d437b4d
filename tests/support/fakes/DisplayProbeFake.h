#pragma once

#include "platform/session/DisplayProbe.h"

#include <QStringList>

namespace platform
{

// A display probe for tests: gives the answer it was told and keeps the names it was asked.
class DisplayProbeFake final : public DisplayProbe
{
public:
    Answer answer = Answer::Open;
    QStringList asked;

    Answer tryX11(const QString& display) override
    {
        asked << display;
        return answer;
    }
};

} // namespace platform
