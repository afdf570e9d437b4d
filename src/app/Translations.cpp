/*
 * Loads the program's translation and Qt's for one locale and installs each only if its file was
 * found; the first folder that has the program's wins.
 */
#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallTranslations(QCoreApplication& app, const QLocale& locale)
{
    const QString here = QCoreApplication::applicationDirPath();
    const QStringList folders = {here + QStringLiteral("/translations"),
                                 here + QStringLiteral("/../share/wavedeck/translations")};
    auto* own = new QTranslator(&app);
    for (const QString& folder : folders) {
        // load() also tries shorter names, so de_AT can be served by a wavedeck_de file. A
        // translator that loads nothing just stays with its parent, the application.
        if (own->load(locale, QStringLiteral("wavedeck"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(own);
            break;
        }
    }
    // Qt's standard texts come from its own translations, where the system has them.
    auto* qt = new QTranslator(&app);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
}
