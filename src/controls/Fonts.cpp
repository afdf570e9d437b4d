#include "Fonts.h"

#include <QFontDatabase>

namespace
{

QString installedOr(const QString& family, const QString& substitute)
{
    if (QFontDatabase::hasFamily(family)) return family;
    if (QFontDatabase::hasFamily(substitute)) return substitute;
    return family;
}

} // namespace

QString ArialFamily()
{
    static const QString family =
        installedOr(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    return family;
}

QString SansSerifFamily()
{
    static const QString family =
        installedOr(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    return family;
}

QFont ArialPx(int px)
{
    QFont f(ArialFamily());
    f.setPixelSize(px);
    return f;
}
