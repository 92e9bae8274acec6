/*
 * Turns the locale variables into an ordered list of languages and installs the embedded catalogue
 * of the first one that loads, with Qt's own texts beside it where they are found. The installed
 * translators live in one static list, which each installation empties before it looks for a
 * language.
 */
#include "common/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTranslator>

#include <memory>
#include <vector>

namespace common {

namespace {

// Owns the translators, since QCoreApplication keeps only pointers to them.
std::vector<std::unique_ptr<QTranslator>>& installed()
{
    static std::vector<std::unique_ptr<QTranslator>> translators;
    return translators;
}

// "de_DE.UTF-8@euro" -> "de_DE".
QString languageOf(QString locale)
{
    const qsizetype cut = locale.indexOf(QRegularExpression(QStringLiteral("[.@]")));
    if (cut >= 0)
        locale.truncate(cut);
    return locale;
}

bool isEnglishLocale(const QString& locale)
{
    return locale.isEmpty() || locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX";
}

// The embedded translation of the catalogue for one language: "de_DE" finds diskory_de_DE.qm or
// else diskory_de.qm.
bool loadCatalogue(QTranslator& translator, const QString& catalogue, const QString& language)
{
    QString name = language;
    while (!name.isEmpty()) {
        if (translator.load(catalogue + u'_' + name, QStringLiteral(":/i18n"), QStringLiteral("_"),
                            QStringLiteral(".qm")) && !translator.isEmpty())
            return true;
        // "de_DE" is cut to "de"; that has no underscore left, so the next cut empties the name
        // and ends the loop.
        const qsizetype cut = name.lastIndexOf(u'_');
        name.truncate(cut < 0 ? 0 : cut);
    }
    return false;
}

} // namespace

QStringList messageLanguages(const EnvironmentLookup& environment)
{
    QString locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // A variable set to an empty text is passed over like an unset one.
        locale = environment(name);
        if (!locale.isEmpty())
            break;
    }
    // Decided before LANGUAGE is read, so a C locale keeps English whatever LANGUAGE says.
    if (isEnglishLocale(locale))
        return {};
    QStringList languages;
    for (const QString& entry : environment("LANGUAGE").split(u':', Qt::SkipEmptyParts)) {
        const QString language = languageOf(entry);
        if (!language.isEmpty() && !languages.contains(language))
            languages.append(language);
    }
    const QString language = languageOf(locale);
    // LANGUAGE "de_DE:de" with LANG de_DE.UTF-8 stays de_DE, de: the locale keeps its earlier
    // place.
    if (!languages.contains(language))
        languages.append(language);
    return languages;
}

QStringList messageLanguages()
{
    return messageLanguages([](const char* name) { return qEnvironmentVariable(name); });
}

QString installTranslations(const QString& catalogue, const QStringList& languages)
{
    removeTranslations();
    for (const QString& language : languages) {
        // English needs no catalogue, so the search ends here even if a later language has one.
        if (language.startsWith(u"en"))
            return {};
        auto own = std::make_unique<QTranslator>();
        if (!loadCatalogue(*own, catalogue, language))
            continue;
        auto qt = std::make_unique<QTranslator>();
        if (qt->load(QLocale(language), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(qt.get());
            installed().push_back(std::move(qt));
        }
        // Qt asks the translator installed last first, so the program's own texts take precedence
        // over Qt's.
        QCoreApplication::installTranslator(own.get());
        installed().push_back(std::move(own));
        return language;
    }
    return {};
}

QString installTranslations(const QString& catalogue)
{
    return installTranslations(catalogue, messageLanguages());
}

void removeTranslations()
{
    // Translators leave the application before clear() destroys them.
    for (const auto& translator : installed())
        QCoreApplication::removeTranslator(translator.get());
    installed().clear();
}

} // namespace common
