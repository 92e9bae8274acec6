/*
 * Drives the headline dialog through its widgets, looked up by object name, so names, geometry,
 * captions and defaults are all pinned here. Rows go in through prepareEdit or prepareInsert and
 * come back through entry(), which reflects later changes to the widgets. The level shown is one
 * above the StateIndex stored. Each test gets a fresh form, so nothing carries over between tests.
 */
#include "diskory/ui/inshline.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

namespace diskory {
namespace {

class HeadlineTest : public testing::Test {
protected:
    template <typename T>
    T* child(const char* name)
    {
        T* widget = form.findChild<T*>(QString::fromLatin1(name));
        // ASSERT_NE would need a void function, so a failed lookup is recorded with its name and
        // null still goes back to the caller.
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    TFormHeadline form;
};

TEST_F(HeadlineTest, FieldsAndPlaces)
{
    EXPECT_EQ(form.windowTitle(), "Insert or Edit Headline");
    EXPECT_EQ(form.size(), QSize(327, 176));
    EXPECT_EQ(child<QLineEdit>("Edit")->geometry(), QRect(48, 8, 193, 21));
    EXPECT_EQ(child<QLineEdit>("Edit2")->geometry(), QRect(48, 40, 193, 21));
    EXPECT_EQ(child<QLineEdit>("Edit3")->geometry(), QRect(48, 72, 193, 21));
    EXPECT_EQ(child<QLineEdit>("Edit")->text(), "");
    EXPECT_EQ(child<QLineEdit>("Edit2")->text(), "0");
    EXPECT_EQ(child<QLineEdit>("Edit3")->text(), "/");
    QStringList labels;
    for (QLabel* label : form.findChildren<QLabel*>())
        labels << label->text();
    // Compared as a list, so the order in which findChildren returns the labels counts as well as
    // their texts.
    EXPECT_EQ(labels, QStringList({"Text:", "Size:", "Path:"}));

    QSpinBox* level = child<QSpinBox>("Edit1");
    EXPECT_EQ(level->value(), 2);
    EXPECT_EQ(level->minimum(), 1);
    EXPECT_EQ(level->maximum(), 7);
    EXPECT_FALSE(level->wrapping());
    EXPECT_EQ(level->toolTip(), "1 to 6 corresponds to H1..H6, 7 corresponds to normal text");
    QComboBox* align = child<QComboBox>("ComboBox1");
    EXPECT_EQ(align->currentText(), "left");
    EXPECT_EQ(align->count(), 3);
    EXPECT_EQ(align->itemText(2), "right");
    QStringList groups;
    for (QGroupBox* group : form.findChildren<QGroupBox*>())
        groups << group->title();
    EXPECT_EQ(groups, QStringList({"Headline Size", "Align"}));
    EXPECT_EQ(child<QPushButton>("BtnOk")->text(), "&Ok");
    EXPECT_EQ(child<QPushButton>("BtnOk")->geometry(), QRect(248, 8, 73, 25));
    EXPECT_EQ(child<QPushButton>("BtnCancel")->text(), "&Cancel");
    EXPECT_EQ(child<QPushButton>("BtnCancel")->geometry(), QRect(248, 40, 73, 25));
}

TEST_F(HeadlineTest, LevelStandsForCodePlusOne)
{
    struct Case {
        int level;
        int code;
    };
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{6, 5}, Case{7, 6}}) {
        SCOPED_TRACE(c.level);
        form.setLevel(c.level);
        EXPECT_EQ(form.entry().StateIndex, c.code);
        form.prepareEdit({"x", c.code, "1KB", "/x"});
        EXPECT_EQ(child<QSpinBox>("Edit1")->value(), c.level);
    }
    // Neither the arrows nor typing leave 1..7, so every code stays within 0..6.
    QSpinBox* level = child<QSpinBox>("Edit1");
    // The last case left the box at 7, so each press pushes against the maximum. If the box
    // wrapped, ten presses would end on 3, code 2.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(level, Qt::Key_Up);
    EXPECT_EQ(form.entry().StateIndex, kPlainEntry);
    // With everything selected, the typed 9 replaces the old digit instead of extending it.
    level->selectAll();
    QTest::keyClicks(level, "9");
    EXPECT_LE(form.level(), 7);
}

TEST_F(HeadlineTest, EditingAPlainRowShowsItUnchanged)
{
    const CatalogueEntry row{"notes.txt", kPlainEntry, "12KB", "/Docs/notes.txt"};
    form.prepareEdit(row);
    EXPECT_EQ(child<QSpinBox>("Edit1")->value(), 7);
    EXPECT_EQ(form.entry(), row);
}

TEST_F(HeadlineTest, InsertResetsTextSizeAndPathButKeepsLevelAndAlign)
{
    // Fills the fields with values unlike the defaults, so that the reset shows.
    form.prepareEdit({"Music", 0, "3MB", "/Music"});
    child<QSpinBox>("Edit1")->setValue(5);
    child<QComboBox>("ComboBox1")->setCurrentIndex(1);
    form.prepareInsert();
    // Level 5 survives as code 4. The alignment is not part of the entry, so the combo box is
    // checked separately.
    EXPECT_EQ(form.entry(), (CatalogueEntry{"", 4, "0", "/"}));
    EXPECT_EQ(child<QComboBox>("ComboBox1")->currentText(), "center");
}

} // namespace
} // namespace diskory
