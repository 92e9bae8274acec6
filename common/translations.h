#pragma once

// The programs' messages in the user's language. English is the source language: with no
// translation for the user's language, or with the C locale, every text stays as written.

#include <QString>
#include <QStringList>

#include <functional>

namespace common {

// Reads one environment variable; empty when unset.
using EnvironmentLookup = std::function<QString(const char* name)>;

// The languages the messages are wanted in, most wanted first, as the C library chooses them:
// the messages locale is the first of LC_ALL, LC_MESSAGES and LANG that is set; with none set, or
// with "C" or "POSIX", the messages stay in English and the list is empty. Otherwise LANGUAGE (a
// colon-separated list) comes first, then the messages locale. Codesets and modifiers are dropped
// ("de_DE.UTF-8@euro" gives "de_DE").
QStringList messageLanguages(const EnvironmentLookup& environment);
QStringList messageLanguages();  // from this process's environment

// Installs, for the first of `languages` that has one, the translation of `catalogue` ("diskory"
// or "vardel", embedded in the program) and Qt's own messages for the standard dialogs' buttons
// (qtbase_LANG.qm, where Qt's translations are installed). Any translation installed before by
// this function is removed first. Returns the language loaded, or an empty string for English.
QString installTranslations(const QString& catalogue, const QStringList& languages);
QString installTranslations(const QString& catalogue);  // for messageLanguages()

// Removes what installTranslations() installed.
void removeTranslations();

} // namespace common
