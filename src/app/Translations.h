#pragma once

class QCoreApplication;
class QLocale;

// Puts the program's texts, and Qt's own (the standard buttons), into the user's language where
// a translation for it is installed; otherwise the program speaks English as written. Looks
// beside the program (the build tree) and in the installed data folder.
void InstallTranslations(QCoreApplication& app, const QLocale& locale);
