#pragma once

#include <QString>

// Translates an edit mask of the form "mask;save-literals;blank" ("!90:00> LL;1;_": "0" a
// required digit, "9" an optional one, "L"/"l" a required/optional letter, "A"/"a" letter or
// digit, "C"/"c" any character, "#" digit or sign, ">"/"<" upper/lower case from here on, "<>"
// case left alone, "\" the next character literal, "!" and the save-literals field without
// effect here, "_" a literal blank, everything else literal) into QLineEdit's inputMask syntax.
// The blank defaults to "_".
QString ToInputMask(const QString& editMask);
