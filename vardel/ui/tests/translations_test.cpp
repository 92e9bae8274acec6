// The dialog's buttons and captions in German under a German locale, in English under the C
// locale or none.

#include "common/translations.h"
#include "vardel/ui/about.h"
#include "vardel/ui/vardeldlg.h"

#include "qt_printers.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace vardel {
namespace {

// Feeds the language choice from a map instead of the real environment, so the result doesn't
// depend on the machine running the test. A variable missing from the map reads as a null QString,
// standing for unset.
void useLocale(const std::map<std::string, QString>& variables)
{
    common::installTranslations(QStringLiteral("vardel"), common::messageLanguages([&](const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? QString() : found->second;
    }));
}

// The buttons' captions by object name, then the group's title and the about text's third line.
QStringList textsNow()
{
    // The constructor fixes the captions through tr(), so a new dialog is needed after each
    // useLocale; an older one would keep its former language.
    CVardelDlg dialog;
    QStringList texts;
    // The expected lists follow this order, with the group title and about line last.
    for (const char* name : {"generate", "prime", "clear", "save", "about", "exit", "cancel"}) {
        const auto* button = dialog.findChild<QPushButton*>(QString::fromLatin1(name));
        // A missing button yields, say, "(no save)", so the comparison fails with its name instead
        // of dereferencing null.
        texts << (button != nullptr ? button->text() : QStringLiteral("(no %1)").arg(QLatin1String(name)));
    }
    texts << dialog.findChild<QGroupBox*>()->title();
    // Index 4 counts from zero and includes blank lines; a shorter text gives an empty string.
    texts << aboutText().split(u'\n').value(4);
    return texts;
}

TEST(DialogLanguage, isGermanUnderAGermanLocaleAndEnglishOtherwise)
{
    useLocale({{"LANGUAGE", QStringLiteral("de")}, {"LANG", QStringLiteral("de_DE.UTF-8")}});
    EXPECT_EQ(textsNow(), (QStringList{QStringLiteral("&Erzeugen"), QStringLiteral("&Primzahl?"), QStringLiteral("&Leeren"),
                                       QStringLiteral("&Speichern"), QStringLiteral("Ü&ber"), QStringLiteral("&Beenden"),
                                       QStringLiteral("&Abbrechen"), QStringLiteral("Ergebnisse"),
                                       QStringLiteral("Ein kleines Werkzeug rund um Primzahlen.")}));

    const QStringList english = {QStringLiteral("&Generate"), QStringLiteral("&Prime?"), QStringLiteral("C&lear"),
                                 QStringLiteral("&Save"), QStringLiteral("&About"), QStringLiteral("E&xit"),
                                 QStringLiteral("&Cancel"), QStringLiteral("Results"),
                                 QStringLiteral("A small tool about prime numbers.")};
    // In the last case LANGUAGE asks for German, yet the POSIX locale must still give English.
    // Running after the German check, the loop also shows that German doesn't linger.
    for (const std::map<std::string, QString>& variables :
         {std::map<std::string, QString>{}, std::map<std::string, QString>{{"LANG", QStringLiteral("C")}},
          std::map<std::string, QString>{{"LANGUAGE", QStringLiteral("de")}, {"LANG", QStringLiteral("POSIX")}}}) {
        useLocale(variables);
        EXPECT_EQ(textsNow(), english);
    }
    // Later tests in the same process start without this test's translations.
    common::removeTranslations();
}

} // namespace
} // namespace vardel
