/*
 * Gives QTest text for rectangles and bar edges when a comparison fails, and lets both types fill
 * columns of data tables.
 */
#pragma once

#include "appbar/AppBarTypes.h"

#include <QTest>

// Readable failure output for the bar's own types.
inline char* toString(const TRect& r)
{
    return QTest::toString(
        QStringLiteral("TRect(%1, %2, %3, %4)").arg(r.Left).arg(r.Top).arg(r.Right).arg(r.Bottom));
}

inline char* toString(TAppBarEdge e)
{
    static const char* const names[] = {"abeLeft",   "abeTop",     "abeRight",
                                        "abeBottom", "abeUnknown", "abeFloat"};
    const int i = int(e);
    // Copied with qstrdup because QTest frees the text with delete[].
    return qstrdup(i >= 0 && i < 6 ? names[i] : "TAppBarEdge(?)");
}

Q_DECLARE_METATYPE(TRect)
Q_DECLARE_METATYPE(TAppBarEdge)
