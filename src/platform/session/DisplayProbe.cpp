#include "platform/session/DisplayProbe.h"

#ifdef WD_HAVE_XCB
#include "platform/session/XcbDisplayProbe.h"
#endif

#include <QStringList>

namespace platform
{

namespace
{

#ifndef WD_HAVE_XCB
class UncheckedDisplay final : public DisplayProbe
{
public:
    Answer tryX11(const QString&) override { return Answer::Open; }
};
#endif

const char* const kFix = "start WAVEDECK in a desktop session, or without a screen with "
                         "QT_QPA_PLATFORM=offscreen";

} // namespace

std::unique_ptr<DisplayProbe> createDisplayProbe()
{
#ifdef WD_HAVE_XCB
    return std::make_unique<XcbDisplayProbe>();
#else
    return std::make_unique<UncheckedDisplay>();
#endif
}

QString displayProblem(const QString& platform, const QString& display,
                       const QProcessEnvironment& env, DisplayProbe& probe)
{
    // The toolkit's own choice: -platform, then QT_QPA_PLATFORM, each a list tried in order;
    // without either it is X11, unless a Wayland session may make it pick Wayland.
    QString asked = platform.isEmpty() ? env.value(QStringLiteral("QT_QPA_PLATFORM")) : platform;
    if (asked.trimmed().isEmpty()) {
        if (!env.value(QStringLiteral("WAYLAND_DISPLAY")).isEmpty()) return {};
        asked = QStringLiteral("xcb");
    }
    for (const QString& entry : asked.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only a list of nothing but X11 is sure to end in the toolkit's abort().
        if (entry.section(QLatin1Char(':'), 0, 0).trimmed() != QLatin1String("xcb")) return {};
    }

    const QString name = display.isEmpty() ? env.value(QStringLiteral("DISPLAY")) : display;
    if (name.isEmpty())
        return QStringLiteral("cannot open a display (DISPLAY is not set and there is no "
                              "Wayland session; %1)")
            .arg(QLatin1String(kFix));
    QString why;
    switch (probe.tryX11(name)) {
    case DisplayProbe::Answer::Open:
        return {};
    case DisplayProbe::Answer::BadName:
        why = QStringLiteral("that is no X display name, which looks like \":0\"");
        break;
    case DisplayProbe::Answer::NoServer:
        why = QStringLiteral("no X server answers there, or it does not let this user in");
        break;
    case DisplayProbe::Answer::NoScreen:
        why = QStringLiteral("the X server there has no such screen");
        break;
    }
    return QStringLiteral("cannot open the display \"%1\" (%2; %3)")
        .arg(name, why, QLatin1String(kFix));
}

} // namespace platform
