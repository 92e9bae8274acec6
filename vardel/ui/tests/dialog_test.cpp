// The dialog driven as a user drives it: clicks, keys and typed text, with message boxes recorded
// through the prompter.

#include "dialog_fixture.h"

#include "vardel/ui/about.h"
#include "vardel/ui/dialog_units.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QScreen>
#include <QTimer>

namespace vardel::uitest {
namespace {

// The field's text does not read as a number at all; kTooSmall is for one that reads but is 0 or
// 1.
const Shown kRefused{QMessageBox::Warning, "Please enter a positive integer."};
const Shown kTooSmall{QMessageBox::Warning, "Please input an integer > 1"};

// Filled by position below, so the order of the fields matters.
struct Enabled {
    bool generate, prime, clear, save, exit, cancel;
};
// The two idle states differ in Save, which is on only after a completed run. During a run Cancel
// is the one command of these six that is on.
const Enabled kIdle{true, true, true, false, true, false};
const Enabled kIdleAfterRun{true, true, true, true, true, false};
const Enabled kRunning{false, false, false, false, false, true};

class DialogCommands : public DialogTest {
protected:
    // Compares the buttons with the expected state, and also checks the controls that stay enabled
    // in each state.
    void expectEnabled(const Enabled& e)
    {
        EXPECT_EQ(button("generate")->isEnabled(), e.generate);
        EXPECT_EQ(button("prime")->isEnabled(), e.prime);
        EXPECT_EQ(button("clear")->isEnabled(), e.clear);
        EXPECT_EQ(button("save")->isEnabled(), e.save);
        EXPECT_EQ(button("exit")->isEnabled(), e.exit);
        EXPECT_EQ(button("cancel")->isEnabled(), e.cancel);
        // Never disabled.
        EXPECT_TRUE(field()->isEnabled());
        EXPECT_TRUE(results()->isEnabled());
        EXPECT_TRUE(button("about")->isEnabled());
    }
    // The field is expected to read "0", not to be empty. dialog.number() is left out because it
    // may keep its old value.
    void expectCleared()
    {
        EXPECT_EQ(results()->count(), 0);
        EXPECT_EQ(progress()->value(), 0);
        EXPECT_EQ(countLabel()->text(), "0");
        EXPECT_EQ(field()->text(), "0");
    }
};

TEST_F(DialogCommands, StartsIdleWithZeroEverywhereAndTheFocusInTheField)
{
    EXPECT_EQ(dialog.windowTitle(), "Vardel");
    EXPECT_EQ(field()->text(), "0");
    // The starting zero is selected, so the first digit typed replaces it.
    EXPECT_EQ(field()->selectedText(), "0");
    EXPECT_EQ(countLabel()->text(), "0");
    EXPECT_EQ(results()->count(), 0);
    expectEnabled(kIdle);
    EXPECT_TRUE(field()->hasFocus());
    EXPECT_TRUE(button("generate")->isDefault());
    EXPECT_EQ(dialog.number(), 0u);
    EXPECT_TRUE(takeShown().empty());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(field())->text(QAccessible::Name), "Input");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(button("prime"))->text(QAccessible::Name), "Prime?");
}

TEST_F(DialogCommands, ControlsSitWhereTheirDialogUnitsSayInTabOrder)
{
    // The expected pixels are computed from the dialog's own font, so the test does not depend on
    // the font of the machine.
    const DialogUnits dlu(dialog.font());
    EXPECT_EQ(dialog.size(), dlu.size(225, 143));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_EQ(field()->geometry(), dlu.rect(39, 7, 119, 14));
    EXPECT_EQ(button("generate")->geometry(), dlu.rect(168, 7, 50, 14));
    EXPECT_EQ(button("cancel")->geometry(), dlu.rect(168, 122, 50, 14));
    EXPECT_EQ(results()->geometry(), dlu.rect(13, 34, 139, 66));
    EXPECT_EQ(countLabel()->geometry(), dlu.rect(61, 102, 91, 11));
    EXPECT_EQ(progress()->geometry(), dlu.rect(7, 122, 151, 14));
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->geometry(), dlu.rect(7, 24, 151, 92));

    const char* order[] = {"generate", "prime", "clear", "save", "exit", "cancel", "about"};
    // Tab order runs through the enabled controls; enable all of them to walk the whole chain.
    for (const char* name : order)
        button(name)->setEnabled(true);
    QWidget* at = field();
    for (const char* name : order) {
        at = at->nextInFocusChain();
        // The focus chain also holds widgets that Tab passes over: those without focus, those that
        // take it by click only, such as the results list, and hidden ones.
        while (at->focusPolicy() == Qt::NoFocus || at->focusPolicy() == Qt::ClickFocus
               || !at->isVisibleTo(&dialog))
            at = at->nextInFocusChain();
        EXPECT_EQ(at->objectName(), name);
    }
    const QList<QSize> sizes = dialog.windowIcon().availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    // A white P′ on a transparent ground: a lost resource would leave the icon empty.
    const QImage icon = dialog.windowIcon().pixmap(QSize(32, 32)).toImage();
    // The bottom left corner has to be fully transparent, while the count below shows that the
    // glyph was really drawn.
    EXPECT_EQ(qAlpha(icon.pixel(0, 31)), 0);
    int white = 0;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            white += icon.pixel(x, y) == qRgba(255, 255, 255, 255);
    EXPECT_GT(white, 40);
}

// The bound itself is left out: 11 lists the same primes as 10, and 2 lists none. The cases share
// one dialog, so each run must also replace the rows of the one before.
TEST_F(DialogCommands, GenerateListsEveryPrimeBelowTheBound)
{
    struct Case {
        const char* field;
        QStringList lines;
    };
    QStringList below100;
    for (int p : {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59, 61, 67, 71, 73,
                  79, 83, 89, 97})
        below100 << QString::number(p);
    const Case cases[] = {
        {"2", {}}, {"3", {"2"}}, {"10", {"2", "3", "5", "7"}}, {"11", {"2", "3", "5", "7"}},
        {"100", below100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        generate(c.field);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(countLabel()->text(), QString::number(c.lines.size()));
        // The bar is back at zero once a run has completed.
        EXPECT_EQ(progress()->value(), 0);
        EXPECT_EQ(field()->text(), c.field);
        expectEnabled(kIdleAfterRun);
    }
    EXPECT_TRUE(takeShown().empty());
}

TEST_F(DialogCommands, ARunDisablesTheCommandsAtOnceAndCancelMakesTheDialogIdle)
{
    // The largest 32-bit number makes the run long enough for the clicks below to fall within it.
    setField("4294967295");
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    click("generate");
    expectEnabled(kRunning);
    EXPECT_EQ(countLabel()->text(), "0");
    // A second click (the second half of a double click) finds the button disabled.
    click("generate");
    click("cancel");
    // Checked before the worker has ended: Cancel makes the dialog idle at once and does not wait
    // for the thread. The same checks follow after the end, to show that a late report changes
    // nothing.
    expectEnabled(kIdle);
    expectCleared();
    ASSERT_TRUE(ended.wait(60'000));
    expectEnabled(kIdle);
    expectCleared();
    // One ended worker proves that the second click on Generate started no run.
    EXPECT_EQ(ended.count(), 1);
}

TEST_F(DialogCommands, NothingOfACancelledRunReachesTheDialog)
{
    setField("4294967295");
    QSignalSpy progressed(&dialog.runner(), &ListingRunner::progress);
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    click("generate");
    // Waits for a first report, so the cancel hits a run that is already sending progress.
    ASSERT_TRUE(progressed.wait(60'000));
    click("cancel");
    // Made after the cancel, so it counts only reports that arrive later; the first spy already
    // holds earlier ones.
    QSignalSpy progressedLater(&dialog.runner(), &ListingRunner::progress);
    QSignalSpy completed(&dialog.runner(), &ListingRunner::completed);
    ASSERT_TRUE(ended.wait(60'000));
    // Let any report queued before the worker ended be delivered.
    QCoreApplication::processEvents();
    EXPECT_TRUE(progressedLater.isEmpty());
    EXPECT_TRUE(completed.isEmpty());
    expectCleared();
    expectEnabled(kIdle);
}

TEST_F(DialogCommands, ACancelDropsAResultAlreadyOnItsWay)
{
    setField("100");
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    click("generate");
    // The worker has finished and its result waits in the event queue when the user cancels.
    dialog.runner().waitForWorker();
    // Called directly instead of through a simulated click, so that no event handling comes
    // between the worker's end and the cancel.
    dialog.OnCancel();
    // wait() looks for a new emission, so it would time out if workerEnded had already come.
    if (ended.isEmpty()) {
        ASSERT_TRUE(ended.wait(60'000));
    }
    QCoreApplication::processEvents();
    expectCleared();
    expectEnabled(kIdle);
}

TEST_F(DialogCommands, GenerateRightAfterCancelWaitsForTheStoppedRunThenCompletes)
{
    setField("4294967295");
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    QSignalSpy completed(&dialog.runner(), &ListingRunner::completed);
    click("generate");
    click("cancel");
    // The stopped worker cannot have been reaped yet: no event has been handled since.
    setField("100");
    click("generate");
    expectEnabled(kRunning);
    while (completed.isEmpty())
        ASSERT_TRUE(completed.wait(60'000));
    // One end for the cancelled worker and one for the run that followed; only the second of them
    // completes.
    EXPECT_EQ(ended.count(), 2);
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(results()->count(), 25);
    EXPECT_EQ(countLabel()->text(), "25");
    expectEnabled(kIdleAfterRun);
}

// Esc and the close box both go through cancel: they empty the dialog but do not hide it.
TEST_F(DialogCommands, EscAndTheCloseBoxCancelAndTheDialogStaysOpen)
{
    generate("100");
    QTest::keyClick(field(), Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible());
    expectCleared();
    expectEnabled(kIdle);

    generate("10");
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());
    expectCleared();
    expectEnabled(kIdle);

    // A cancel while idle is not kept for the next run.
    QTest::keyClick(field(), Qt::Key_Escape);
    generate("11");
    EXPECT_EQ(lines(), (QStringList{"2", "3", "5", "7"}));
    EXPECT_TRUE(takeShown().empty());
}

TEST_F(DialogCommands, EnterInTheFieldClicksGenerate)
{
    field()->setFocus();
    // With the zero selected, the typed 10 replaces it instead of being added to it.
    field()->selectAll();
    QTest::keyClicks(field(), "10");
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    QTest::keyClick(field(), Qt::Key_Return);
    ASSERT_TRUE(ended.wait(60'000));
    EXPECT_EQ(lines(), (QStringList{"2", "3", "5", "7"}));
    EXPECT_TRUE(dialog.isVisible());
}

TEST_F(DialogCommands, AButtonThatIsDisabledUnderTheFocusHandsItToTheField)
{
    // Space presses the focused button, which the run then disables, so the focus has to move. If
    // it moved along the Tab order it could land on About, and the Enter below would then record a
    // box.
    setField("100");
    button("generate")->setFocus();
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    QTest::keyClick(button("generate"), Qt::Key_Space);
    EXPECT_TRUE(field()->hasFocus());
    ASSERT_TRUE(ended.wait(60'000));
    // Enter still means Generate, not About.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_TRUE(takeShown().empty());
    ASSERT_TRUE(ended.wait(60'000));

    setField("4294967295");
    click("generate");
    // The same in the other direction: Cancel disables itself when the run stops.
    button("cancel")->setFocus();
    QTest::keyClick(button("cancel"), Qt::Key_Space);
    EXPECT_TRUE(field()->hasFocus());
    expectEnabled(kIdle);
    // The stopped worker may still be running, so the test waits for it before it ends.
    while (dialog.runner().busy())
        ASSERT_TRUE(ended.wait(60'000));
}

// Blanks around the number, a plus sign and leading zeros are accepted, and a number too large for
// 32 bits becomes 4294967295. A minus sign is refused even before zero, and so is a blank between
// digits.
TEST_F(DialogCommands, TheFieldReadsByItsRulesAndARefusalSelectsIt)
{
    struct Case {
        const char* text;
        std::optional<std::uint32_t> number; // nullopt: refused
    };
    const Case cases[] = {
        {"12", 12},          {" 12", 12},   {"12 ", 12},      {"\t12\t", 12}, {"+12", 12},
        {"007", 7},          {"99999999999", 4294967295u},    {"4294967296", 4294967295u},
        {"12a", std::nullopt}, {"-12", std::nullopt}, {"  -0", std::nullopt}, {"", std::nullopt},
        {"   ", std::nullopt}, {"+", std::nullopt}, {"x", std::nullopt}, {"1 2", std::nullopt},
    };
    // Gives number() a known value other than its starting zero.
    setField("5");
    click("prime");
    ASSERT_EQ(dialog.number(), 5u);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << '"');
        const std::uint32_t before = dialog.number();
        // Takes the focus away from the field, so finding it there after a refusal shows that the
        // refusal moved it.
        button("generate")->setFocus();
        setField(c.text);
        click("prime");
        if (c.number) {
            EXPECT_EQ(dialog.number(), *c.number);
            EXPECT_TRUE(takeShown().empty());
        } else {
            // A refused text leaves both the last number and the text itself as they were.
            EXPECT_EQ(dialog.number(), before);
            EXPECT_EQ(takeShown(), std::vector<Shown>{kRefused});
            EXPECT_TRUE(field()->hasFocus());
            EXPECT_EQ(field()->selectedText(), field()->text());
            EXPECT_EQ(field()->text(), c.text);
        }
    }
}

// Generate and Prime apply the same rules, and the runner is not started for a number they refuse.
TEST_F(DialogCommands, NumbersBelowTwoAndEmptyFieldsAreRefusedWithoutARun)
{
    QSignalSpy ended(&dialog.runner(), &ListingRunner::workerEnded);
    for (const char* name : {"generate", "prime"}) {
        for (const char* text : {"0", "1"}) {
            SCOPED_TRACE(testing::Message() << name << " " << text);
            setField(text);
            click(name);
            EXPECT_EQ(takeShown(), std::vector<Shown>{kTooSmall});
            expectEnabled(kIdle);
        }
        setField("");
        click(name);
        EXPECT_EQ(takeShown(), std::vector<Shown>{kRefused});
        EXPECT_TRUE(field()->hasFocus());
        expectEnabled(kIdle);
    }
    EXPECT_FALSE(dialog.runner().busy());
    EXPECT_TRUE(ended.isEmpty());
}

TEST_F(DialogCommands, PrimeShowsTheTestAsTheOneLineAndClearsTheRest)
{
    struct Case {
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"7", "TRUE"}, {"91", "FALSE - Divisible by 7"}, {"4294967295", "FALSE - Divisible by 3"},
        {"2", "TRUE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fills the list and the count first, so each case shows that the old results are cleared.
        // 91 is 7 * 13, so 7 is the divisor named, and 4294967295 has the digit sum 51, so 3
        // divides it.
        generate("100");
        setField(c.text);
        click("prime");
        EXPECT_EQ(lines(), QStringList{c.line});
        EXPECT_EQ(field()->text(), "0");
        EXPECT_EQ(countLabel()->text(), "0");
        EXPECT_EQ(progress()->value(), 0);
        expectEnabled(kIdle);
    }
    // Half a row height down is the middle of the first row. Selecting it writes the label,
    // although the test result itself leaves the count at 0.
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, QPoint(10, results()->rowHeight() / 2));
    EXPECT_EQ(countLabel()->text(), "1 of 1");
    // No override cursor may be left set after the tests.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(DialogCommands, ClearEmptiesEverythingButKeepsTheNumber)
{
    generate("100");
    click("clear");
    expectCleared();
    expectEnabled(kIdle);
    // Clear sets the field's text to 0, but the number last read from it stays.
    EXPECT_EQ(dialog.number(), 100u);
}

TEST_F(DialogCommands, SelectionChangesWriteTheCountLabel)
{
    generate("100");
    const int h = results()->rowHeight();
    // Two and a half row heights down is the middle of row 2, which the label counts from one as
    // the third. End then selects 97, the 25th prime below 100, and Up goes back to 89.
    QTest::mouseClick(results()->viewport(), Qt::LeftButton, {}, QPoint(10, 2 * h + h / 2));
    EXPECT_EQ(countLabel()->text(), "3 of 25");
    QTest::keyClick(results(), Qt::Key_End);
    EXPECT_EQ(countLabel()->text(), "25 of 25");
    QTest::keyClick(results(), Qt::Key_Up);
    EXPECT_EQ(countLabel()->text(), "24 of 25");
    EXPECT_EQ(results()->text(results()->currentRow()), "89");
}

// Exit reads the field first and stays open when that fails. Zero is too small for Generate but it
// does read as a number, so Exit accepts it.
TEST_F(DialogCommands, ExitClosesOnlyWhenTheFieldReads)
{
    setField("");
    click("exit");
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(takeShown(), std::vector<Shown>{kRefused});
    setField("0");
    click("exit");
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(takeShown().empty());
}

TEST_F(DialogCommands, AboutShowsItsTextAlsoDuringARun)
{
    click("about");
    EXPECT_EQ(takeShown(), (std::vector<Shown>{{QMessageBox::Information, aboutText()}}));
    EXPECT_TRUE(aboutText().startsWith("\tVardel\n\nVersion 1.0.0.1\n\nA small tool about prime numbers.\n\n"
                                       "Please email any suggestions or comments\n\n\t"));

    // About during a run: the run's reports reach the dialog while the box is open.
    setField("4294967295");
    QSignalSpy completed(&dialog.runner(), &ListingRunner::completed);
    click("generate");
    QString countWhileOpen;
    // Stands in for the modal loop of a real box: waiting for the signal handles events, so the
    // run goes on and reports its result before message() returns. It refers to locals of this
    // test and must not be called after the body ends.
    prompter->onMessage = [&] {
        expectEnabled(kRunning);
        // Ends when the run completes or a wait times out; after a timeout the count read below
        // would not match.
        while (completed.isEmpty() && completed.wait(60'000)) {
        }
        countWhileOpen = countLabel()->text();
    };
    click("about");
    EXPECT_EQ(takeShown().size(), 1u);
    // The number of primes below 2^32, read while the box was still open.
    EXPECT_EQ(countWhileOpen, "203280221");
    expectEnabled(kIdleAfterRun);
}

TEST_F(DialogCommands, TheRealMessageBoxHasTheProgramNameAndOnlyOk)
{
    // The dialog gives up the recorder here, so prompter and takeShown() must not be used in the
    // rest of this test.
    dialog.setPrompter(std::make_unique<DialogPrompter>());
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QAbstractButton*> buttons;
    // Set before the click, because the click returns only when the modal box has closed. The
    // timer fires inside the box's own event loop, reads the box and presses OK.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->buttons();
        box->button(QMessageBox::Ok)->click();
    });
    setField("1");
    click("generate");
    // The caption follows the executable's file name, which for this program is that of the test
    // binary.
    EXPECT_EQ(title, "vardel_ui_tests");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons.size(), 1);
}

// Runs in a death test's child, whose QApplication was made at a scale factor of 2: shows the real
// About box and ends with 0 when every line of its text is laid out whole within the box and the
// box within the screen.
[[noreturn]] void showAboutAtScaleTwo()
{
    // Its own exit code tells a scale factor that did not take effect from a box that is laid out
    // wrongly, which ends with 1.
    if (qApp->devicePixelRatio() != 2.0)
        std::_Exit(3);
    CVardelDlg dialog;
    dialog.show();
    // Stays false if the box or its label is not found, so the child then ends with 1.
    bool whole = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The object name Qt gives the text label inside a QMessageBox.
        auto* label = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
        if (label != nullptr) {
            // Lets pending layout work finish before the widths are compared.
            QCoreApplication::processEvents();
            whole = !label->wordWrap() && label->sizeHint().width() <= label->width() &&
                    box->frameGeometry().width() <= box->screen()->availableGeometry().width();
            box->accept();
        }
    });
    DialogPrompter().about(&dialog, aboutText());
    // Ends the child at once, without running destructors or exit handlers.
    std::_Exit(whole ? 0 : 1);
}

TEST(AboutBox, NoLineWrapsAtAScaleFactorOfTwo)
{
    // The child starts the test program again, with its QApplication made at the scale factor.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Set before the child starts, which inherits it. The parent's QApplication already exists and
    // keeps its scale; the variable is removed afterwards so that later child processes do not get
    // it.
    qputenv("QT_SCALE_FACTOR", "2");
    EXPECT_EXIT(showAboutAtScaleTwo(), testing::ExitedWithCode(0), "");
    qunsetenv("QT_SCALE_FACTOR");
}

TEST_F(DialogCommands, TheFieldTakesOnlyDigitsFromTheKeyboardAndStopsAtItsWidth)
{
    field()->setFocus();
    field()->selectAll();
    // The letter, the signs and the blank are dropped and the digits around them kept, which
    // leaves 1234.
    QTest::keyClicks(field(), "1a2-3 +4");
    EXPECT_EQ(field()->text(), "1234");
    QTest::keyClicks(field(), QString(80, '9'));
    const QString text = field()->text();
    // More than 10 digits must fit, so the longest 32-bit number can be typed, but the 80 nines
    // must be cut off where the field's width ends.
    EXPECT_GT(text.size(), 10);
    EXPECT_LT(text.size(), 80);
    EXPECT_LE(field()->fontMetrics().horizontalAdvance(text), field()->width());
    // Pasted text is taken as it is; the read rule judges it.
    field()->clear();
    // insert() stands for a paste: it does not go through the key handling that drops other
    // characters.
    field()->insert(" 12 ");
    EXPECT_EQ(field()->text(), " 12 ");
}

} // namespace
} // namespace vardel::uitest
