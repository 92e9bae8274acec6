// The light results list over a huge row source: keyboard, mouse, wheel, painting and what
// accessibility tools see. None of it may cost anything per row of the source.

#include "vardel/ui/results_list.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <memory>

namespace vardel {
namespace {

// Rows computed on demand; counts how many texts were asked for.
class CountingRows final : public RowSource {
public:
    explicit CountingRows(qsizetype rows) : m_rows(rows) {}
    qsizetype rowCount() const override { return m_rows; }
    QString rowText(qsizetype row) const override
    {
        // Counting here, where the text is built, catches each request, whether it comes from
        // painting, copying or a direct call to text().
        ++asked;
        return QStringLiteral("row %1").arg(row);
    }
    // Mutable because rowText() is const. A test can set it back to 0 to measure one step on its
    // own.
    mutable qsizetype asked = 0;

private:
    qsizetype m_rows;
};

// Large enough that a scroll range in pixels would overflow: at 11 pixels a row the height is
// 2,200,000,000, past the int maximum of 2,147,483,647. Counted in rows, the range fits.
constexpr qsizetype kHuge = 200'000'000;

class ResultsListTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The frame takes space at the top and at the bottom, so its width is added twice to leave
        // ten whole rows for the viewport.
        list.resize(200, 10 * list.rowHeight() + 2 * list.frameWidth());
        rows = std::make_shared<CountingRows>(kHuge);
        list.setRows(rows);
        list.show();
        // A fatal failure in SetUp() skips the test body, so no test sends keys or clicks to a
        // window that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    ResultsList list;
    // Shared with the list so that a test can read the counter while the list is using the source.
    std::shared_ptr<CountingRows> rows;
};

TEST_F(ResultsListTest, KeyboardWalksAHugeListWithoutTouchingEveryRow)
{
    QSignalSpy changed(&list, &ResultsList::selectionChanged);
    ASSERT_EQ(list.currentRow(), -1);
    // A page key moves one row less than fits, which keeps one row of the old page in view. With
    // ten rows to a page, PageDown goes from row 0 to 9 and then to 18.
    const qsizetype page = list.pageRows() - 1;
    ASSERT_GE(page, 1);
    struct Step {
        Qt::Key key;
        qsizetype current;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    // Each step starts from the row the one before it left, so the order matters. The first Down
    // turns "no selection" into row 0, and keys pressed at either end stay put: Up at row 0, Down
    // and PageDown at row 199999999.
    const Step steps[] = {
        {Qt::Key_Down, 0},          {Qt::Key_Down, 1},           {Qt::Key_Up, 0},
        {Qt::Key_Up, 0},            {Qt::Key_PageDown, page},    {Qt::Key_PageDown, 2 * page},
        {Qt::Key_PageUp, page},     {Qt::Key_End, kHuge - 1},    {Qt::Key_Down, kHuge - 1},
        {Qt::Key_PageDown, kHuge - 1}, {Qt::Key_Up, kHuge - 2},  {Qt::Key_PageUp, kHuge - 2 - page},
        {Qt::Key_Home, 0},
        {Qt::Key_End, kHuge - 1, Qt::ControlModifier}, {Qt::Key_Up, kHuge - 2},
        {Qt::Key_Home, 0, Qt::ControlModifier},
    };
    int expectedSignals = 0;
    // The same value as "no selection", so the first Down counts as a change.
    qsizetype before = -1;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "key " << step.key << " (modifiers " << step.modifiers.toInt()
                                        << ") to row " << step.current);
        QTest::keyClick(&list, step.key, step.modifiers);
        EXPECT_EQ(list.currentRow(), step.current);
        // The selected row is always in view.
        EXPECT_LE(list.topRow(), step.current);
        // The bound is exclusive: with top row 0 and ten rows to a page, row 9 is the last that
        // counts as in view.
        EXPECT_LT(step.current, list.topRow() + list.pageRows());
        // A key that leaves the row where it was must not emit the signal. Of the 16 steps three
        // do not move, so the count ends at 13.
        if (step.current != before)
            ++expectedSignals;
        before = step.current;
        EXPECT_EQ(changed.count(), expectedSignals);
    }
    EXPECT_LT(rows->asked, 1000);
}

TEST_F(ResultsListTest, CtrlCCopiesTheSelectedLineAsText)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // The clipboard outlives a single test, so it gets a known text first; otherwise a copy made
    // with nothing selected could go unnoticed.
    clipboard->setText(QStringLiteral("before"));
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));

    QTest::keyClick(&list, Qt::Key_End);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("row 199999999"));

    // A new source drops the selection, so the next Down lands on row 0, its single line.
    list.setRows(std::make_shared<StringRows>(QStringList{"FALSE - Divisible by 3"}));
    QTest::keyClick(&list, Qt::Key_Down);
    QTest::keyClick(&list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("FALSE - Divisible by 3"));
}

TEST_F(ResultsListTest, EndScrollsTheBarToItsLastRowAndPaintsIt)
{
    QTest::keyClick(&list, Qt::Key_End);
    QScrollBar* bar = list.verticalScrollBar();
    // The bar's value is the top row, so its maximum leaves the last page filled: with ten rows to
    // a page, 199999990.
    EXPECT_EQ(bar->maximum(), kHuge - list.pageRows());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(list.text(list.currentRow()), QStringLiteral("row 199999999"));
    // Reset so that the count covers the painting done by grab() alone.
    rows->asked = 0;
    (void)list.grab();
    EXPECT_GT(rows->asked, 0);
    // One more than a page, for a row that is only partly visible at the bottom edge.
    EXPECT_LE(rows->asked, list.pageRows() + 1);
}

TEST_F(ResultsListTest, ClickSelectsTheRowUnderThePointerAndBelowTheLastRowNothing)
{
    QSignalSpy changed(&list, &ResultsList::selectionChanged);
    list.verticalScrollBar()->setValue(1000);
    const int h = list.rowHeight();
    // Two and a half rows down is the middle of the third line, and with row 1000 on top that is
    // row 1002.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 2 * h + h / 2));
    EXPECT_EQ(list.currentRow(), 1002);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(list.hasFocus());

    auto three = std::make_shared<StringRows>(QStringList{"2", "3", "5"});
    list.setRows(three);
    EXPECT_EQ(list.currentRow(), -1);
    // This point is in the sixth line, and the source has three.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 5 * h + h / 2));
    EXPECT_EQ(list.currentRow(), -1);
    // Just inside the top edge of the third line, where a rounding mistake would pick row 1.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, 2 * h + 1));
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_EQ(list.text(2), QStringLiteral("5"));
    // One signal for each click that hit a row. The reset to -1 by setRows() emitted none.
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(ResultsListTest, WheelScrollsWithoutChangingTheSelection)
{
    QTest::keyClick(&list, Qt::Key_Down);
    const QPointF at(20, 20);
    // An angle delta of 120 is one notch of a common wheel, and negative turns towards the user.
    // The event goes to the viewport, where a scroll area receives its wheel events.
    QWheelEvent down(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.viewport(), &down);
    EXPECT_GT(list.topRow(), 0);
    EXPECT_EQ(list.currentRow(), 0);
    QWheelEvent up(at, list.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(list.viewport(), &up);
    EXPECT_EQ(list.topRow(), 0);
}

TEST_F(ResultsListTest, AccessibilitySeesAListOfTheRowsInViewWithTheSelectedOne)
{
    list.verticalScrollBar()->setValue(5000);
    // The second line from the top, so row 5001 is selected and shows up below as child 1.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(20, list.rowHeight() + 2));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    // Children are numbered from the top of the view: child 0 is row 5000 here, not row 0 of the
    // source.
    const int inView = iface->childCount();
    EXPECT_GE(inView, list.pageRows());
    EXPECT_LE(inView, list.pageRows() + 1);
    QAccessibleInterface* first = iface->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("row 5000"));
    EXPECT_FALSE(first->state().selected);
    QAccessibleInterface* second = iface->child(1);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->state().selected);
    EXPECT_EQ(iface->indexOfChild(second), 1);
    EXPECT_EQ(second->parent(), iface);
    EXPECT_EQ(iface->focusChild(), second);
    EXPECT_EQ(iface->child(inView), nullptr);

    // The child obtained earlier is still used after the rows are gone, as an accessibility tool
    // might do; it has to answer that it is no longer valid.
    list.clear();
    EXPECT_EQ(iface->childCount(), 0);
    EXPECT_FALSE(second->isValid());
}

} // namespace
} // namespace vardel
