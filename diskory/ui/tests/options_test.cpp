/*
 * Drives the options dialog with clicks and keys and checks what reaches the CatalogueSettings it
 * was built on. Text, number and check-box controls write to those settings at once, while colours
 * stay on the dialog's samples until BtnOk stores them. Colour picks come from a scripted chooser,
 * whose answers a test fills in before it clicks a colour button. Modal openings block, so their
 * steps are handed over as a function that runs once the dialog is up.
 */
#include "diskory/ui/options.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

namespace diskory {
namespace {

// A colour chooser that answers from a script and records what it was opened on.
struct ScriptedChooser {
    // Used from the front, one for each opening of the chooser; an empty optional stands for a
    // cancelled pick.
    std::vector<std::optional<QColor>> answers;
    std::vector<QColor> openedOn;

    TFormOptions::ColourChooser chooser()
    {
        // The callable refers back to this object, so the script can be refilled after it was
        // handed over, and the object must stay in place as long as the form may call it.
        return [this](const QColor& initial, QWidget*) -> std::optional<QColor> {
            openedOn.push_back(initial);
            // A script that has run out answers like a cancel, so an unplanned opening changes no
            // colour; it is still recorded in openedOn.
            if (answers.empty())
                return std::nullopt;
            auto answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
    }
};

class OptionsTest : public testing::Test {
protected:
    // The constructor's body runs after all members are built, so the chooser is ready here
    // although it is declared after the form.
    OptionsTest() { form.setColourChooser(chooser.chooser()); }

    // Finds a control by object name. A missing one is reported with EXPECT because ASSERT cannot
    // be used in a function that returns a value; the caller then gets null.
    template <typename T>
    T* child(const char* name)
    {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void click(const char* name) { QTest::mouseClick(child<QPushButton>(name), Qt::LeftButton); }

    // Opens the dialog modally, runs `whileOpen` inside it, and returns the modal result.
    int openAndThen(const std::function<void()>& whileOpen)
    {
        // Queued before openModal() blocks and run by the modal loop. The references it captures
        // hold, since this function does not return until the dialog has closed.
        QTimer::singleShot(0, &form, [&] {
            EXPECT_EQ(QApplication::activeModalWidget(), &form);
            whileOpen();
            // Steps that leave the dialog open would keep openModal() from returning, so it is
            // closed here; 0 is also the value of QDialog::Rejected.
            if (form.isVisible())
                form.done(0);  // as the window's close box would
        });
        return form.openModal();
    }

    QColor labelText(const char* name) { return child<QLabel>(name)->palette().color(QPalette::WindowText); }
    QColor labelBack(const char* name) { return child<QLabel>(name)->palette().color(QPalette::Window); }
    QColor shape(const char* name) { return child<QWidget>(name)->palette().color(QPalette::Window); }

    // Must stay above the form: members are built in the order of their declaration, and the form
    // is given these settings.
    CatalogueSettings settings;
    TFormOptions form{settings};
    ScriptedChooser chooser;
};

TEST_F(OptionsTest, LayoutTextsAndTips)
{
    EXPECT_EQ(form.windowTitle(), "Options");
    EXPECT_EQ(form.size(), QSize(534, 310));
    // The titles are collected in the order findChildren() returns them, so the comparison covers
    // their order as well as their wording.
    QStringList groups;
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        groups << group->title();
    EXPECT_EQ(groups, QStringList({"HeadLine", "CD-Name", "Standard Headline-Size <h?> ... </h?>",
                                   "Document Colors", "Table Header Colors", "Table Text Colors",
                                   "Search-Options", "Table Border Width"}));
    EXPECT_EQ(child<QLineEdit>("EditHeadLine")->text(), "Content of ");
    EXPECT_EQ(child<QLineEdit>("EditCDName")->text(), "MyCD");
    EXPECT_EQ(child<QSpinBox>("EditHSize")->value(), 3);
    EXPECT_EQ(child<QSpinBox>("Edit1")->value(), 0);
    EXPECT_EQ(child<QSpinBox>("EditLevel")->value(), 2);
    EXPECT_TRUE(child<QCheckBox>("CheckBox1")->isChecked());
    EXPECT_EQ(child<QCheckBox>("CheckBox1")->text(), "only &Directories");
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), "*.*");
    EXPECT_FALSE(child<QLineEdit>("Edit2")->isEnabled());
    // Shown with its mnemonic on the f: Alt+D is "only &Directories"'s.
    EXPECT_EQ(child<QPushButton>("BtnResetAll")->text(), "De&fault");
    EXPECT_EQ(child<QPushButton>("BtnOk")->text(), "&Ok");
    EXPECT_EQ(child<QPushButton>("BtnCancel")->text(), "&Cancel");
    EXPECT_EQ(child<QPushButton>("BtnChgBG2")->geometry(), QRect(112, 16, 73, 25));
    EXPECT_EQ(form.findChild<QPushButton*>("BtnChgFnt2"), nullptr);

    for (QPushButton* button : form.findChildren<QPushButton*>()) {
        SCOPED_TRACE(button->objectName().toStdString());
        // Push buttons in a QDialog are auto-default unless told otherwise, and then Enter in a
        // text field would press one. The test on Enter and Escape further down depends on this.
        EXPECT_FALSE(button->autoDefault());
        EXPECT_FALSE(button->isDefault());
    }

    // Tab walks the left column, then the search options, then "&Ok" and "&Cancel".
    const QStringList expectedOrder = {"EditHeadLine", "EditCDName", "EditHSize", "BtnChgFnt3", "BtnChgBG3",
                                       "BtnChgFnt1", "BtnChgBG1", "BtnChgBG2", "BtnResetAll", "CheckBox1",
                                       "Edit2", "EditLevel", "Edit1", "BtnOk", "BtnCancel"};
    QStringList tabOrder;
    QWidget* start = child<QLineEdit>("EditHeadLine");
    QWidget* focus = start;
    // The focus chain is a ring, so the walk ends when it is back at its start. It also passes
    // through widgets that are not of interest; only the listed names are noted, each at its first
    // visit.
    do {
        if (expectedOrder.contains(focus->objectName()) && !tabOrder.contains(focus->objectName()))
            tabOrder << focus->objectName();
        focus = focus->nextInFocusChain();
    } while (focus != start);
    EXPECT_EQ(tabOrder, expectedOrder);
    EXPECT_EQ(child<QSpinBox>("EditLevel")->toolTip(), "The folder searching-depth.");
    EXPECT_EQ(child<QLineEdit>("Edit2")->toolTip(), "");
    EXPECT_EQ(child<QCheckBox>("CheckBox1")->toolTip(), "");
    EXPECT_EQ(child<QCheckBox>("CheckBox1")->accessibleDescription(), "Search only directories on/off.");
    // The group is searched for by title and tip together, so the check does not depend on its
    // place among the groups.
    bool borderTip = false;
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        borderTip |= group->title() == "Table Border Width" && group->toolTip() == "HTML-border width.";
    EXPECT_TRUE(borderTip);
    for (const char* name : {"TextDoc", "TextHead", "TextText"}) {
        EXPECT_EQ(child<QLabel>(name)->text(), "Text");
        EXPECT_TRUE(child<QLabel>(name)->font().bold());
    }
}

TEST_F(OptionsTest, OpensOnTheFirstFieldEveryTime)
{
    // The second round is the one that matters: the first was left with the focus on the button,
    // and a dialog that merely kept its focus would open there.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        openAndThen([&] {
            // No widget has the focus until the window is active, so this has to come first.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
            EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>("EditHeadLine"));
            // Closed from its button, which takes the focus as it is clicked.
            child<QPushButton>("BtnOk")->setFocus();
            click("BtnOk");
        });
    }
}

TEST_F(OptionsTest, EveryAltKeyBelongsToOneControl)
{
    QStringList claimed;
    const auto claim = [&](const QString& text) {
        // Picks the letter after each single ampersand: "De&fault" gives "f". A doubled ampersand
        // is a literal one and claims nothing; stepping on by 2 passes both of its characters. The
        // bound on at + 1 leaves out an ampersand at the very end.
        for (qsizetype at = text.indexOf('&'); at >= 0 && at + 1 < text.size(); at = text.indexOf('&', at + 2))
            if (text[at + 1] != '&')
                claimed << text.mid(at + 1, 1).toLower();
    };
    // QAbstractButton takes in the check box as well as the push buttons.
    for (QAbstractButton* button : form.findChildren<QAbstractButton*>())
        claim(button->text());
    for (QLabel* label : form.findChildren<QLabel*>())
        claim(label->text());
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        claim(group->title());
    // A set drops duplicates, so the sizes differ as soon as two controls claim the same letter.
    // Letters were lowered first, because Alt keys do not tell cases apart.
    EXPECT_EQ(claimed.size(), QSet<QString>(claimed.begin(), claimed.end()).size()) << claimed.join(' ').toStdString();

    // Alt+F resets the samples and Alt+D toggles the check box.
    EXPECT_EQ(openAndThen([&] {
                  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
                  QCheckBox* onlyDirectories = child<QCheckBox>("CheckBox1");
                  // One sample is moved away from the default first; otherwise the reset by Alt+F
                  // would leave nothing to observe.
                  form.showColours(ColourSet{.DocTextColor = rgb(1, 1, 1)});
                  // A mnemonic presses its button as a click shown on screen: it acts after a moment.
                  QTest::keyClick(&form, Qt::Key_F, Qt::AltModifier);
                  EXPECT_TRUE(QTest::qWaitFor([&] { return form.sampleColours() == ColourSet{}; }));
                  QTest::keyClick(&form, Qt::Key_D, Qt::AltModifier);
                  EXPECT_TRUE(QTest::qWaitFor([&] { return !onlyDirectories->isChecked(); }));
                  // A mnemonic acts with a delay, so a wrongly pressed button is given time to
                  // show its effect before the samples are compared.
                  QTest::qWait(50);
                  EXPECT_EQ(form.sampleColours(), ColourSet{});  // Alt+D pressed nothing else
                  click("BtnOk");
              }),
              TFormOptions::kResultOk);
}

TEST_F(OptionsTest, ArrowsStopAtTheEndsOfTheirRanges)
{
    struct Range {
        const char* name;
        int minimum;
        int maximum;
        // A pointer to member lets the one loop check the settings field that belongs to each
        // control.
        int CatalogueSettings::*member;
    };
    for (const Range& r : {Range{"EditHSize", 1, 6, &CatalogueSettings::HeadlineSize},
                           Range{"Edit1", 0, 10, &CatalogueSettings::BorderWidth},
                           Range{"EditLevel", 1, 100, &CatalogueSettings::SearchDepth}}) {
        SCOPED_TRACE(r.name);
        QSpinBox* spin = child<QSpinBox>(r.name);
        EXPECT_FALSE(spin->wrapping());
        // Presses three times more than the range is wide: for 1 to 6 that is 8 presses where 5
        // would cross it. The surplus would carry a wrapping control away from its end.
        for (int i = 0; i <= r.maximum - r.minimum + 2; ++i)
            QTest::keyClick(spin, Qt::Key_Up);
        EXPECT_EQ(spin->value(), r.maximum);
        // The dialog is not even open here, so the setting follows the control directly and
        // without BtnOk.
        EXPECT_EQ(settings.*r.member, r.maximum);
        for (int i = 0; i <= r.maximum - r.minimum + 2; ++i)
            QTest::keyClick(spin, Qt::Key_Down);
        EXPECT_EQ(spin->value(), r.minimum);
        EXPECT_EQ(settings.*r.member, r.minimum);
    }
}

TEST_F(OptionsTest, DepthTextIsReadOnlyButItsArrowsWork)
{
    QSpinBox* depth = child<QSpinBox>("EditLevel");
    QTest::keyClicks(depth, "9");
    // The typed digit is ignored and the value is still 2; the arrow then raises it to 3 and
    // passes that on to the settings.
    EXPECT_EQ(depth->value(), 2);
    QTest::keyClick(depth, Qt::Key_Up);
    EXPECT_EQ(settings.SearchDepth, 3);
}

TEST_F(OptionsTest, ControlsTakeEffectAtOnceAndStayOnCancel)
{
    const int result = openAndThen([&] {
        QLineEdit* cd = child<QLineEdit>("EditCDName");
        // Selected first so that the typing replaces "MyCD" instead of adding to it.
        cd->selectAll();
        QTest::keyClicks(cd, "Backup 7");
        EXPECT_EQ(settings.CDName, "Backup 7");  // an export while the dialog is open sees it
        QTest::keyClick(child<QLineEdit>("EditHeadLine"), Qt::Key_End);  // it opens all selected
        QTest::keyClicks(child<QLineEdit>("EditHeadLine"), "disc");
        QTest::mouseClick(child<QCheckBox>("CheckBox1"), Qt::LeftButton);
        click("BtnCancel");
    });
    EXPECT_EQ(result, TFormOptions::kResultCancel);
    EXPECT_EQ(settings.CDName, "Backup 7");
    // "Content of " already ends in a space, so adding "disc" at the end gives exactly this text.
    EXPECT_EQ(settings.HeadLineText, "Content of disc");
    EXPECT_FALSE(settings.OnlyDirectories);
    EXPECT_EQ(settings.Wildcard, "*.*");
}

TEST_F(OptionsTest, ColoursAreKeptOnlyOnOk)
{
    const ColourSet before = settings.Colours;
    // One script for both openings: the first two picks are used up before the cancel, the third
    // by BtnChgBG2 after the dialog has opened again.
    chooser.answers = {QColor(10, 20, 30), QColor(40, 50, 60), QColor(70, 80, 90)};
    EXPECT_EQ(openAndThen([&] {
                  click("BtnChgBG3");
                  click("BtnChgFnt1");
                  // The document background shows in two places, on the shape and behind its
                  // label, and both have to follow the pick.
                  EXPECT_EQ(shape("ShapeDoc"), QColor(10, 20, 30));
                  EXPECT_EQ(labelBack("TextDoc"), QColor(10, 20, 30));
                  EXPECT_EQ(labelText("TextHead"), QColor(40, 50, 60));
                  click("BtnCancel");
              }),
              TFormOptions::kResultCancel);
    EXPECT_EQ(settings.Colours, before);

    // The next opening shows the settings again, not what was left on the samples.
    EXPECT_EQ(openAndThen([&] {
                  EXPECT_EQ(shape("ShapeDoc"), toQColor(before.DocBackColor));
                  EXPECT_EQ(labelText("TextHead"), toQColor(before.HeadTextColor));
                  click("BtnChgBG2");
                  click("BtnOk");
              }),
              TFormOptions::kResultOk);
    ColourSet expected = before;
    // Just this one colour differs from the start. The two picks cancelled earlier must not slip
    // in with it when the samples are stored.
    expected.TableBackColor = rgb(70, 80, 90);
    EXPECT_EQ(settings.Colours, expected);

    // The close box is not "&Ok" either.
    chooser.answers = {QColor(1, 2, 3)};
    // The step picks a colour and leaves the dialog open, so openAndThen() closes it with 0, as a
    // close box would.
    EXPECT_EQ(openAndThen([&] { click("BtnChgBG1"); }), QDialog::Rejected);
    EXPECT_EQ(settings.Colours, expected);
}

TEST_F(OptionsTest, EachColourButtonChangesItsOwnSample)
{
    struct Button {
        const char* name;
        Colour ColourSet::*member;
    };
    // Five of the six colours are tried; TableTextColor is not among them, as the dialog has no
    // BtnChgFnt2.
    for (const Button& b : {Button{"BtnChgFnt3", &ColourSet::DocTextColor},
                            Button{"BtnChgBG3", &ColourSet::DocBackColor},
                            Button{"BtnChgFnt1", &ColourSet::HeadTextColor},
                            Button{"BtnChgBG1", &ColourSet::HeadBackColor},
                            Button{"BtnChgBG2", &ColourSet::TableBackColor}}) {
        SCOPED_TRACE(b.name);
        // All samples go back to the defaults before each button, so a difference can only come
        // from the one about to be clicked.
        form.showColours(ColourSet{});
        chooser.answers = {QColor(1, 2, 3)};
        click(b.name);
        ColourSet expected;
        expected.*b.member = rgb(1, 2, 3);
        // The whole set is compared, so a button that also changed a second sample would fail.
        EXPECT_EQ(form.sampleColours(), expected);
    }
}

TEST_F(OptionsTest, ChooserStartsBlackThenFromTheLastPickAndCancelChangesNothing)
{
    const ColourSet before = form.sampleColours();
    chooser.answers = {std::nullopt};
    click("BtnChgBG3");
    EXPECT_EQ(form.sampleColours(), before);
    EXPECT_EQ(shape("ShapeDoc"), toQColor(before.DocBackColor));

    // The first answer is for BtnChgBG1, the cancel for BtnChgFnt3, whose sample therefore keeps
    // its colour.
    chooser.answers = {QColor(200, 100, 50), std::nullopt};
    click("BtnChgBG1");
    click("BtnChgFnt3");
    EXPECT_EQ(form.sampleColours().HeadBackColor, rgb(200, 100, 50));
    EXPECT_EQ(form.sampleColours().DocTextColor, before.DocTextColor);
    // Opened on black at first, then on the colour last picked, whatever the sample shows.
    ASSERT_EQ(chooser.openedOn.size(), 3u);
    EXPECT_EQ(chooser.openedOn[0], QColor(Qt::black));
    // Still black the second time, because a cancelled pick is not remembered.
    EXPECT_EQ(chooser.openedOn[1], QColor(Qt::black));
    // The third opening was for the document text, yet it starts from the colour picked for the
    // table header.
    EXPECT_EQ(chooser.openedOn[2], QColor(200, 100, 50));
}

TEST_F(OptionsTest, DefaultChangesOnlyTheSamplesUntilOk)
{
    // Six different colours, so that two samples exchanged with each other would be noticed.
    ColourSet custom;
    custom.DocTextColor = rgb(1, 1, 1);
    custom.DocBackColor = rgb(2, 2, 2);
    custom.HeadTextColor = rgb(3, 3, 3);
    custom.HeadBackColor = rgb(4, 4, 4);
    custom.TableTextColor = rgb(5, 5, 5);
    custom.TableBackColor = rgb(6, 6, 6);
    // The settings are changed behind the form's back, as they would be by a load; the dialog has
    // to read them anew when it opens.
    settings.Colours = custom;
    settings.CDName = "Loaded";

    EXPECT_EQ(openAndThen([&] {
                  EXPECT_EQ(labelText("TextText"), QColor(5, 5, 5));  // loaded colours are shown
                  click("BtnResetAll");
                  // Only the samples went back to the defaults; the cancel that follows leaves the
                  // custom colours in the settings.
                  EXPECT_EQ(form.sampleColours(), ColourSet{});
                  click("BtnCancel");
              }),
              TFormOptions::kResultCancel);
    EXPECT_EQ(settings.Colours, custom);

    EXPECT_EQ(openAndThen([&] {
                  EXPECT_EQ(child<QLineEdit>("EditCDName")->text(), "Loaded");
                  click("BtnResetAll");
                  click("BtnOk");
              }),
              TFormOptions::kResultOk);
    EXPECT_EQ(settings.Colours, ColourSet{});
    // The reset is about colours alone: a name set beforehand survives it, even when confirmed
    // with BtnOk.
    EXPECT_EQ(settings.CDName, "Loaded");
    EXPECT_EQ(settings.HeadLineText, "Content of ");
    EXPECT_EQ(settings.SearchDepth, 2);
    EXPECT_TRUE(settings.OnlyDirectories);
}

TEST_F(OptionsTest, EnterAndEscapeDoNotCloseTheDialog)
{
    EXPECT_EQ(openAndThen([&] {
                  // Each key goes to the place where it would normally act: Return in a text
                  // field, Enter on the button itself, and Escape on the dialog, which a plain
                  // QDialog would answer by closing.
                  QTest::keyClick(child<QLineEdit>("EditCDName"), Qt::Key_Return);
                  QTest::keyClick(child<QPushButton>("BtnOk"), Qt::Key_Enter);
                  QTest::keyClick(&form, Qt::Key_Escape);
                  EXPECT_TRUE(form.isVisible());
                  // The dialog is still open, so this click is what closes it and yields
                  // kResultOk; had a key closed it before, the visibility check above would have
                  // failed.
                  click("BtnOk");
              }),
              TFormOptions::kResultOk);
}

} // namespace
} // namespace diskory
