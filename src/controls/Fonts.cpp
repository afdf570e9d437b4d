#include "controls/Fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace
{

// The installed families by name, without the "[foundry]" that tells apart a family two
// foundries provide. Read once: asking the font database for each family would also resolve the
// desktop's aliases, a font match apiece, at every start.
QStringList installedFamilies()
{
    QStringList names = QFontDatabase::families();
    for (QString& name : names) {
        const qsizetype bracket = name.indexOf(QLatin1String(" ["));
        if (bracket > 0 && name.endsWith(QLatin1Char(']'))) name.truncate(bracket);
    }
    return names;
}

QString installedOr(const QString& family, const QString& substitute)
{
    static const QStringList installed = installedFamilies();
    if (installed.contains(family, Qt::CaseInsensitive)) return family;
    if (installed.contains(substitute, Qt::CaseInsensitive)) return substitute;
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

void ChooseFamilies()
{
    ArialFamily();
    SansSerifFamily();
}

QFont ArialPx(int px)
{
    QFont f(ArialFamily());
    f.setPixelSize(px);
    return f;
}
