#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <memory>

namespace platform
{

// Asks the X server whether it takes a connection. The toolkit ends the process with abort() when
// it cannot open its display; asked first, the program can say what is missing and end plainly.
class DisplayProbe
{
public:
    enum class Answer { Open, BadName, NoServer, NoScreen };

    DisplayProbe() = default;
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;
    virtual ~DisplayProbe() = default;

    // Connects to the X display of that name and lets go again.
    virtual Answer tryX11(const QString& display) = 0;
};

// XCB where it was built with it; otherwise a probe that leaves the answer to the toolkit.
std::unique_ptr<DisplayProbe> createDisplayProbe();

// The line to say, without the program's prefix, when the window system the toolkit is about to
// use is an X display that cannot be reached; empty when it can be, or when the toolkit will use
// something else (Wayland, offscreen, ...). platform and display are what -platform and -display
// asked for, empty when not given.
QString displayProblem(const QString& platform, const QString& display,
                       const QProcessEnvironment& env, DisplayProbe& probe);

} // namespace platform
