// The main window and the options dialog speak German under a German locale and English under
// the C locale or none.

#include "common/translations.h"
#include "diskory/ui/main_window.h"
#include "diskory/ui/options.h"

#include "qt_printers.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <gtest/gtest.h>

#include <map>

namespace diskory {
namespace {

// Installs the translations that the given locale variables ask for.
void useLocale(const std::map<std::string, QString>& variables)
{
    // The lookup function stands in for the process environment, so a test chooses its locale
    // without changing real variables. A name missing from the map yields a null string, as an
    // unset variable.
    common::installTranslations(QStringLiteral("diskory"), common::messageLanguages([&](const char* name) {
        const auto found = variables.find(name);
        return found == variables.end() ? QString() : found->second;
    }));
}

QStringList groupTitles(const QWidget& dialog)
{
    QStringList titles;
    // findChildren searches the whole widget tree, so group boxes nested in pages or other groups
    // are included.
    for (const QGroupBox* group : dialog.findChildren<QGroupBox*>())
        titles << group->title();
    return titles;
}

// Holds copies of the texts, so they can be compared after the widgets they came from are
// destroyed. The fields sample different kinds of text: status tip, panel, window title, check
// box, label, action and group titles.
struct WindowTexts {
    QString startHint;
    QString statusHint;
    QString optionsTitle;
    QString onlyDirectories;
    QString depthLabel;
    QString clearRecent;
    QStringList groups;
};

// Builds both windows anew on each call, so their texts are made under the translations installed
// at that moment; call useLocale first.
WindowTexts textsNow()
{
    TMainWindow window;
    // Declared after its parent window, so it is destroyed first and detaches itself. In the
    // reverse order the window would delete a dialog that lives on the stack.
    TFormOptions options(window.settings(), &window);
    WindowTexts texts;
    texts.startHint = window.findChild<QToolButton*>(QStringLiteral("SBtnStart1"))->statusTip();
    texts.statusHint = window.panelText(2);
    texts.optionsTitle = options.windowTitle();
    texts.onlyDirectories = options.findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->text();
    // The label is found through the field it is buddy to. If no label has that buddy, depthLabel
    // stays empty and the comparison in the test fails.
    for (const QLabel* label : options.findChildren<QLabel*>())
        if (label->buddy() == options.findChild<QWidget*>(QStringLiteral("EditLevel")))
            texts.depthLabel = label->text();
    texts.groups = groupTitles(options);
    texts.clearRecent = window.findChild<QAction*>(QStringLiteral("ClearRecentFiles"))->text();
    return texts;
}

TEST(WindowLanguage, isGermanUnderAGermanLocaleAndEnglishOtherwise)
{
    const std::map<std::string, QString> german = {{"LANGUAGE", QStringLiteral("de")},
                                                   {"LANG", QStringLiteral("de_DE.UTF-8")}};
    useLocale(german);
    const WindowTexts de = textsNow();
    EXPECT_EQ(de.startHint, QStringLiteral("Den Vorgang starten."));
    EXPECT_EQ(de.statusHint, QStringLiteral("Die Maus über eine Schaltfläche bewegen, um eine kurze Hilfe zu erhalten."));
    EXPECT_EQ(de.optionsTitle, QStringLiteral("Optionen"));
    // The ampersand marks the keyboard mnemonic and is part of text(), so it is compared too; the
    // German text puts it on another letter than the English one.
    EXPECT_EQ(de.onlyDirectories, QStringLiteral("nur &Verzeichnisse"));
    EXPECT_EQ(de.depthLabel, QStringLiteral("Suchtiefe:"));
    EXPECT_EQ(de.clearRecent, QStringLiteral("Zuletzt geöffnete Dateien leeren"));
    // Looks for one title among all the groups, whatever their order; on failure the titles found
    // are printed, joined by bars.
    EXPECT_TRUE(de.groups.contains(QStringLiteral("Dokumentfarben"))) << de.groups.join(u'|').toStdString();

    // No locale, the C locale, and LANGUAGE alone (which the C library ignores under C): English,
    // the texts exactly as written.
    const std::map<std::string, QString> english[] = {
        {}, {{"LANG", QStringLiteral("C")}}, {{"LANGUAGE", QStringLiteral("de")}, {"LANG", QStringLiteral("C.UTF-8")}}};
    // The first round starts with German still installed from above, so it also checks that
    // useLocale replaces earlier translations instead of adding to them.
    for (const auto& variables : english) {
        useLocale(variables);
        const WindowTexts en = textsNow();
        EXPECT_EQ(en.startHint, QStringLiteral("Start the process."));
        EXPECT_EQ(en.statusHint, QStringLiteral("Move the mouse over a button to get a short help."));
        EXPECT_EQ(en.optionsTitle, QStringLiteral("Options"));
        EXPECT_EQ(en.onlyDirectories, QStringLiteral("only &Directories"));
        EXPECT_EQ(en.depthLabel, QStringLiteral("Serching Depth:"));
        EXPECT_EQ(en.clearRecent, QStringLiteral("Clear Recent Files"));
        EXPECT_TRUE(en.groups.contains(QStringLiteral("Document Colors")));
    }
    // Translations apply to the whole application, so they are removed before other tests run in
    // this process. The checks above are EXPECTs, which do not return early, so a failed one still
    // leads here.
    common::removeTranslations();
}

} // namespace
} // namespace diskory
