#include "platform/session/XcbDisplayProbe.h"

#include <QFile>

#include <xcb/xcb.h>

namespace platform
{

DisplayProbe::Answer XcbDisplayProbe::tryX11(const QString& display)
{
    const QByteArray name = QFile::encodeName(display);
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    // Even a failed connection is an object that must be let go.
    const int error = xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    switch (error) {
    case 0:
        return Answer::Open;
    case XCB_CONN_CLOSED_PARSE_ERR:
        return Answer::BadName;
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        return Answer::NoScreen;
    default:
        return Answer::NoServer;
    }
}

} // namespace platform
