// The print preview window, the print-font dialog and printing to PDF, headless.

#include "diskory/print/fonts.h"
#include "diskory/print/page_fit.h"
#include "diskory/print/printprev.h"

#include "diskory/files/atomic_save.h"
#include "file_dialog_watch.h"
#include "qt_printers.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QLabel>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrinter>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <ostream>
#include <vector>

#include <sys/resource.h>

// Googletest finds this through argument-dependent lookup, so it has to stand in QRect's own
// namespace, the global one. A failed comparison then reads like 42,35 917x655.
void PrintTo(const QRect& rect, std::ostream* os)
{
    *os << rect.x() << "," << rect.y() << " " << rect.width() << "x" << rect.height();
}

namespace diskory {
namespace {

// ---------------------------------------------------------------------------------------------
// FitPreviewPage

struct FitCase {
    // In pixels, like the expected rectangle; the page between them is in millimetres.
    QSize client;
    PageSizeMm page;
    QRect expected;
};

// The window's ratio (width - 5) / (height - 35) is set against the page's. For 1000 x 700 it is
// 995 / 665 = 1.496, not below 280 / 200 = 1.4, so the height decides: 700 - 45 = 655, and 655 x
// 1.4 = 917.
TEST(FitPreviewPage, PlacesThePageAsLargeAsTheWindowAllows)
{
    const std::vector<FitCase> cases{
        // The height decides; 41.5 goes to the even 42.
        {{1000, 700}, {280, 200}, QRect(42, 35, 917, 655)},
        // The width decides: 580 / 1.4 = 414.29, top 400 + 8 - 207.
        {{600, 800}, {280, 200}, QRect(5, 201, 580, 414)},
        // A PDF page (277 x 190 mm) in the window's 600 x 504 before it is maximised: the width decides.
        {{600, 504}, {277, 190}, QRect(5, 252 + 8 - 199, 580, 398)},
        // Portrait paper in a wide window: the height decides, 655 x 190 / 277 = 449.28 wide, and
        // the page is centred (500 - 224.5 goes to the even 276).
        {{1000, 700}, {190, 277}, QRect(276, 35, 449, 655)},
    };
    for (const FitCase& c : cases) {
        // Names the failing row, as the loop would otherwise report the same source line for each.
        SCOPED_TRACE(testing::Message() << c.client.width() << "x" << c.client.height() << " page "
                                        << c.page.width << "x" << c.page.height);
        const std::optional<QRect> area = FitPreviewPage(c.client, c.page);
        // Stops before the empty optional would be dereferenced below.
        ASSERT_TRUE(area.has_value());
        EXPECT_EQ(*area, c.expected);
    }
}

TEST(FitPreviewPage, TinyWindowsStillGetAtLeastOnePixel)
{
    // 5 x 35 takes both terms of the window's ratio to 0, and 20 x 45 does the same to the sizes
    // drawn. For 4 x 400 the ratio is 1 / 365, the width is raised to 1 and the height 1 / 1.458 =
    // 0.69 rounds to 1.
    const std::vector<QSize> clients{{0, 0}, {5, 35}, {1, 1}, {20, 45}, {6, 36}, {200, 30}, {4, 400}, {-3, -7}};
    for (const QSize client : clients) {
        SCOPED_TRACE(testing::Message() << client.width() << "x" << client.height());
        const std::optional<QRect> area = FitPreviewPage(client, {277, 190});
        ASSERT_TRUE(area.has_value());
        EXPECT_GE(area->width(), 1);
        EXPECT_GE(area->height(), 1);
    }
}

// Each side is 0 on its own and then both together, because a test of the height alone would stop
// the division by zero but still let a page 0 wide through.
TEST(FitPreviewPage, APageWithoutAreaDrawsNothing)
{
    EXPECT_FALSE(FitPreviewPage({1000, 700}, {0, 190}).has_value());
    EXPECT_FALSE(FitPreviewPage({1000, 700}, {277, 0}).has_value());
    EXPECT_FALSE(FitPreviewPage({1000, 700}, {0, 0}).has_value());
}

TEST(PrintableAreaMm, RoundsDownToWholeMillimetres)
{
    // Turned A4 is 297 x 210 mm, so the result should be exact. Page layouts count in points, and
    // the small slack in PrintableAreaMm keeps 277 from dropping to 276.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10),
                         QPageLayout::Millimeter);
    EXPECT_EQ(PrintableAreaMm(a4), (PageSizeMm{277, 190}));
    // Letter shows that the fraction is cut off: 266.7 would become 267 if it were rounded.
    const QPageLayout letter(QPageSize(QPageSize::Letter), QPageLayout::Landscape,
                             QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
    // 279.4 - 12.7 = 266.7 and 215.9 - 12.7 = 203.2
    EXPECT_EQ(PrintableAreaMm(letter), (PageSizeMm{266, 203}));
}

// ---------------------------------------------------------------------------------------------
// Windows

// Answers the font chooser without a dialog and remembers what it was shown.
class FakeChooser : public PrintFontChooser {
public:
    // Left empty, it plays a chooser that the user cancelled.
    std::optional<PrintFont> answer;
    std::vector<PrintFont> shown;

    std::optional<PrintFont> choose(QWidget*, const PrintFont& current) override
    {
        // Kept as a copy, because the reference belongs to the caller and its font may change
        // right after the answer.
        shown.push_back(current);
        return answer;
    }
};

// Answers the printing questions without dialogs.
class FakePrompter : public PrintPrompter {
public:
    // The answer to the file question; empty stands for Cancel.
    std::optional<QString> fileName;
    // The paths the window offered, in the order of the questions, so a test can check the first
    // and the latest.
    std::vector<QString> suggestions;
    std::vector<QString> errors;
    int setups = 0;

    // The printer is left untouched, so a redraw after the setup cannot be put down to a changed
    // page.
    void printerSetup(QWidget*, QPrinter&) override { ++setups; }
    std::optional<QString> pdfFileName(QWidget*, const QString& suggested) override
    {
        suggestions.push_back(suggested);
        return fileName;
    }
    void showError(QWidget*, const QString& text) override { errors.push_back(text); }
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false passes the event on, so the watched widget still paints while it is counted.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// Runs `step` as soon as the next modal dialog runs its own loop.
void whenModal(std::function<void(QWidget*)> step)
{
    // exec() blocks its caller, so the step has to be queued before the dialog opens; the zero
    // timer fires in the dialog's own loop. Call this right before opening, since any event
    // processing in between would fire it with no dialog there.
    QTimer::singleShot(0, [step = std::move(step)] {
        QWidget* modal = QApplication::activeModalWidget();
        // Inside the lambda a failed assertion leaves only the lambda. The test goes on, and a
        // dialog that is open stays so.
        ASSERT_NE(modal, nullptr);
        step(modal);
    });
}

// Differs from the default fonts in face, size, underline and colour, so a mix-up between the two
// shows in a comparison.
PrintFont changedFont()
{
    PrintFont font;
    font.Face = QStringLiteral("DejaVu Sans");
    font.Points = 14;
    font.Underline = true;
    font.Colour = QColor(200, 0, 0);
    return font;
}

class PrintWindows : public testing::Test {
protected:
    // The window gets the address of the font dialog, which is already built because members are
    // made in the order they are declared.
    PrintWindows() : preview(&fonts)
    {
        auto chooserOwned = std::make_unique<FakeChooser>();
        // The plain pointer is taken before the move empties the owner; the tests use it to set
        // answers and read what was recorded.
        chooser = chooserOwned.get();
        fonts.setFontChooser(std::move(chooserOwned));
        auto prompterOwned = std::make_unique<FakePrompter>();
        prompter = prompterOwned.get();
        preview.setPrompter(std::move(prompterOwned));
        // The window keeps the addresses, so a test can still fill the catalogue or change the
        // settings afterwards and the next drawing uses them.
        preview.setSource(&catalogue, &settings);
    }

    QSpinBox* columns() { return preview.findChild<QSpinBox*>(QStringLiteral("UpDown1")); }
    // Waits until the window is exposed, because paint events do not arrive before that. A failed
    // wait ends this helper but not the test that called it.
    void showPreview()
    {
        preview.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
    }
    QWidget* page() { return preview.findChild<QWidget*>(QStringLiteral("PaintBox1")); }

    // The order of these four matters: they are destroyed in reverse, so the preview goes before
    // the dialog, settings and catalogue it points to.
    Catalogue catalogue;
    CatalogueSettings settings;
    TFrmFont fonts;
    TFormPrintPrev preview;
    // Not owned here; the font dialog and the preview own the two fakes, and the pointers are good
    // for as long as those live.
    FakeChooser* chooser = nullptr;
    FakePrompter* prompter = nullptr;
};

TEST_F(PrintWindows, PreviewControlsAsDesigned)
{
    preview.show();
    EXPECT_EQ(preview.windowTitle(), QStringLiteral("Print Prevue"));
    // Tested with a bit mask, since the window state can hold other flags such as the active one.
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);

    auto* print = preview.findChild<QPushButton*>(QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    EXPECT_EQ(print->text(), QStringLiteral("&Print"));
    EXPECT_TRUE(print->isDefault());
    EXPECT_EQ(preview.focusWidget(), print);

    std::vector<QString> order;
    QWidget* widget = print;
    // Follows the focus chain from Print for five stops. Widgets that take no focus are stepped
    // over, and so is the spin box's inner text field, which would otherwise count as a stop of
    // its own.
    for (int i = 0; i < 5; ++i, widget = widget->nextInFocusChain()) {
        while (widget->focusPolicy() == Qt::NoFocus || widget->objectName() == QStringLiteral("Edit1"))
            widget = widget->nextInFocusChain();
        order.push_back(widget->objectName());
    }
    // The order in which the window's constructor links its controls, which is not the order in
    // which it makes them.
    EXPECT_EQ(order, (std::vector<QString>{"Print", "Settings", "Exit", "UpDown1", "BtnFont"}));

    const auto text = [&](const char* name) { return preview.findChild<QPushButton*>(name)->text(); };
    EXPECT_EQ(text("Settings"), QStringLiteral("S&ettings"));
    EXPECT_EQ(text("BtnFont"), QStringLiteral("&Fonts"));
    EXPECT_EQ(text("Exit"), QStringLiteral("E&xit"));
    EXPECT_EQ(preview.findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Columns:"));

    auto* field = columns()->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isReadOnly());
    EXPECT_FALSE(columns()->isReadOnly());  // the arrows still work
    // The column count a fresh window starts with.
    EXPECT_EQ(field->text(), QStringLiteral("3"));

    // The page fills the window as the fitting rule says.
    const std::optional<QRect> expected = FitPreviewPage(preview.size(), preview.pageSizeMm());
    // The expectation is worked out from the window's actual size, so the test holds on a screen
    // of any size.
    ASSERT_TRUE(expected.has_value());
    EXPECT_EQ(page()->geometry(), *expected);
}

TEST_F(PrintWindows, ResizingRefitsAndRedrawsThePage)
{
    showPreview();
    PaintCounter counter;
    // Installed after the window is exposed, so paints from the first showing are not counted.
    page()->installEventFilter(&counter);
    // The window opens maximised and has to leave that state before a size of its own can hold.
    preview.setWindowState(Qt::WindowNoState);
    preview.resize(1000, 700);
    QCoreApplication::processEvents();
    // The numbers below are true for this size alone, so a window system that gave another would
    // make them meaningless.
    ASSERT_EQ(preview.size(), QSize(1000, 700));
    // 277 x 190 mm: Q = 995 / 665 > R = 1.4579, so the height decides; 655 x R = 954.9 goes to
    // 955 and 500 - 477.5 to the even 22.
    EXPECT_EQ(page()->geometry(), QRect(22, 35, 955, 655));
    EXPECT_GE(counter.paints, 1);
}

TEST_F(PrintWindows, ExitClosesWithOk)
{
    // A value that is neither Accepted nor Rejected, so a result that was never set cannot pass.
    int result = -1;
    // Queued first, because exec() below does not return until the Exit button has been clicked.
    whenModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Exit")), Qt::LeftButton);
    });
    result = preview.exec();
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(PrintWindows, ColumnUpDownStopsAtOneAndEightAndRedrawsAtOnce)
{
    showPreview();
    PaintCounter counter;
    page()->installEventFilter(&counter);

    // One step up from the starting 3. The key event is sent straight to the spin box, and no
    // event loop runs before the checks.
    QTest::keyClick(columns(), Qt::Key_Up);
    EXPECT_EQ(preview.ColumnCount(), 4);
    EXPECT_GE(counter.paints, 1) << "the page is painted before the event returns";

    // From 4 the top is reached after four steps; the other six have to change nothing, neither
    // passing 8 nor wrapping round to 1.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(columns(), Qt::Key_Up);
    EXPECT_EQ(preview.ColumnCount(), 8);
    // Seven steps lead from 8 down to 1, and the last three push against the lower end.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(columns(), Qt::Key_Down);
    EXPECT_EQ(preview.ColumnCount(), 1);
    EXPECT_EQ(columns()->findChild<QLineEdit*>()->text(), QStringLiteral("1"));

    // Typing into the field changes nothing.
    QTest::keyClicks(columns(), QStringLiteral("7"));
    // 7 lies within the range, so it would have been taken if the text field accepted typing.
    EXPECT_EQ(preview.ColumnCount(), 1);
}

// Showing the window again takes fresh fonts but must not put the column count back to its
// default.
TEST_F(PrintWindows, ColumnCountSurvivesReshowing)
{
    preview.show();
    columns()->setValue(6);
    preview.hide();
    preview.show();
    EXPECT_EQ(preview.ColumnCount(), 6);
    EXPECT_TRUE(preview.windowState() & Qt::WindowMaximized);
}

TEST_F(PrintWindows, FontDialogLayout)
{
    EXPECT_EQ(fonts.windowTitle(), QStringLiteral("Print Fonts"));
    EXPECT_EQ(fonts.size(), QSize(305, 207));
    const char* captions[] = {"Header 1", "Header 2", "Header 3", "Header 4", "Header 5", "Header 6", "Text"};
    // The sample labels are numbered from 2, so font 0 is Label2 at 16,32 and font 6 is Label8 at
    // 112,176, each 16 to the right of and 24 below the one before.
    for (int code = 0; code < 7; ++code) {
        SCOPED_TRACE(code);
        auto* sample = fonts.findChild<QLabel*>(QStringLiteral("Label%1").arg(code + 2));
        ASSERT_NE(sample, nullptr);
        EXPECT_EQ(sample->text(), QString::fromLatin1(captions[code]));
        EXPECT_EQ(sample->pos(), QPoint(16 + 16 * code, 32 + 24 * code));
        // A sample is drawn in the very size it stands for.
        EXPECT_EQ(sample->font().pointSize(), fonts.sampleFonts()[code].Points);
    }
    EXPECT_EQ(fonts.findChild<QPushButton*>(QStringLiteral("BtnOk"))->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(fonts.findChild<QPushButton*>(QStringLiteral("BtnCancel"))->text(), QStringLiteral("&Cancel"));
}

TEST_F(PrintWindows, DefaultPrintFonts)
{
    struct Expected {
        const char* face;
        int size;
        bool bold;
        bool italic;
    };
    // Six headers and then the plain text, in the same order as the sample labels.
    const Expected expected[] = {{"Arial", 10, true, false},           {"Arial", 9, true, false},
                                 {"Arial", 8, true, true},             {"Times New Roman", 8, false, true},
                                 {"Times New Roman", 8, false, false}, {"Times New Roman", 7, false, true},
                                 {"Times New Roman", 8, false, false}};
    // Underline, strike-out and colour are the same for the seven fonts, so they are checked
    // directly and not listed in the table.
    for (int code = 0; code < 7; ++code) {
        SCOPED_TRACE(code);
        const PrintFont& font = fonts.sampleFonts()[code];
        EXPECT_EQ(font.Face, QString::fromLatin1(expected[code].face));
        EXPECT_EQ(font.Points, expected[code].size);
        EXPECT_EQ(font.Bold, expected[code].bold);
        EXPECT_EQ(font.Italic, expected[code].italic);
        EXPECT_FALSE(font.Underline);
        EXPECT_FALSE(font.StrikeOut);
        EXPECT_EQ(font.Colour, QColor(Qt::black));
    }
}

// Goes through the whole path of a choice: the click, the font handed to the chooser, the stored
// font and the look of the label.
TEST_F(PrintWindows, ClickingASampleOpensTheChooserOnItsFont)
{
    fonts.show();
    chooser->answer = changedFont();
    // Label4 stands for font 2, the third header.
    QTest::mouseClick(fonts.findChild<QLabel*>(QStringLiteral("Label4")), Qt::LeftButton);
    ASSERT_EQ(chooser->shown.size(), 1u);
    // The chooser has to open on the font as it was before the change.
    EXPECT_EQ(chooser->shown[0], DefaultPrintFonts()[2]);
    EXPECT_EQ(fonts.sampleFonts()[2], changedFont());
    auto* sample = fonts.findChild<QLabel*>(QStringLiteral("Label4"));
    EXPECT_EQ(sample->font().pointSize(), 14);
    EXPECT_TRUE(sample->font().underline());
    EXPECT_EQ(sample->palette().color(QPalette::WindowText), QColor(200, 0, 0));

    // A cancelled chooser keeps the sample's font.
    chooser->answer.reset();
    // The fake now answers with nothing, and Label8 stands for font 6, which has to keep its
    // default.
    QTest::mouseClick(fonts.findChild<QLabel*>(QStringLiteral("Label8")), Qt::LeftButton);
    EXPECT_EQ(fonts.sampleFonts()[6], DefaultPrintFonts()[6]);
}

TEST_F(PrintWindows, FontDialogOkTakesTheFontsAndRedraws)
{
    showPreview();
    PaintCounter counter;
    page()->installEventFilter(&counter);
    chooser->answer = changedFont();

    // The click on the sample is answered by the fake without a dialog of its own, so both clicks
    // can follow each other in a single step.
    whenModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("BtnOk")), Qt::LeftButton);
    });
    // This click returns only once the font dialog has closed, so the fonts can be checked right
    // after it.
    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("BtnFont")), Qt::LeftButton);
    EXPECT_EQ(preview.printFonts()[0], changedFont());
    EXPECT_GE(counter.paints, 1);
}

// Cancelling leaves the window's copies alone but does not undo the samples. The two sets differ
// until the next showing copies the samples again.
TEST_F(PrintWindows, FontDialogCancelKeepsThePreviewFontsUntilTheNextShowing)
{
    showPreview();
    PaintCounter counter;
    page()->installEventFilter(&counter);
    chooser->answer = changedFont();

    whenModal([](QWidget* modal) {
        QTest::mouseClick(modal->findChild<QLabel*>(QStringLiteral("Label2")), Qt::LeftButton);
        QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("BtnCancel")), Qt::LeftButton);
    });
    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("BtnFont")), Qt::LeftButton);
    // The window copies fonts only after OK, so its first header is still the default one.
    EXPECT_EQ(preview.printFonts()[0], DefaultPrintFonts()[0]);
    EXPECT_EQ(fonts.sampleFonts()[0], changedFont()) << "the sample keeps what was chosen";
    EXPECT_GE(counter.paints, 1) << "redrawn in either case";

    preview.hide();
    preview.show();
    // Hiding and showing ran FormShow, which took the changed sample over.
    EXPECT_EQ(preview.printFonts()[0], changedFont());
}

// The fake setup changes nothing, so the paint counted here shows that the redraw does not depend
// on a new choice.
TEST_F(PrintWindows, SettingsShowsThePrinterSetupAndRedraws)
{
    showPreview();
    PaintCounter counter;
    page()->installEventFilter(&counter);
    QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("Settings")), Qt::LeftButton);
    EXPECT_EQ(prompter->setups, 1);
    EXPECT_GE(counter.paints, 1);
}

TEST_F(PrintWindows, ThePrinterStartsInLandscapeWithAnA4PdfPage)
{
    // No printer is installed on the test machines: the cover goes to an A4 PDF page.
    EXPECT_EQ(preview.printer().pageLayout().orientation(), QPageLayout::Landscape);
    // Landscape A4 of 297 x 210 mm less 10 mm on each side.
    EXPECT_EQ(preview.pageSizeMm(), (PageSizeMm{277, 190}));

    // The page size is read anew: a portrait choice shows at once.
    preview.printer().setPageOrientation(QPageLayout::Portrait);
    // The margins are equal on the four sides, so turning the sheet just swaps the two numbers.
    EXPECT_EQ(preview.pageSizeMm(), (PageSizeMm{190, 277}));
}

// ---------------------------------------------------------------------------------------------
// The font chooser

TEST(TPrintFontChooser, KeepsEveryPartOfTheFontItIsGiven)
{
    // One chooser takes the fonts in turn, so a setting left over from the one before would show
    // up as a difference.
    TPrintFontChooser chooser;
    // Each of the four style flags is on in at least one of these fonts and off in at least one
    // other, so a flag that is ignored or stuck fails somewhere.
    const std::vector<PrintFont> fonts{
        // "Arial" is shown by its name (and drawn in Liberation Sans); the name stays as it was.
        {QStringLiteral("Arial"), 10, true, false, false, false, Qt::black},
        {QStringLiteral("Times New Roman"), 7, false, true, true, true, QColor(0, 0, 128)},
        // A colour outside the basic ones.
        {QStringLiteral("DejaVu Sans"), 16, true, true, false, true, QColor(12, 34, 56)},
    };
    for (const PrintFont& font : fonts) {
        SCOPED_TRACE(font.Face.toStdString());
        chooser.setPrintFont(font);
        EXPECT_EQ(chooser.printFont(), font);
    }
}

TEST(TPrintFontChooser, OffersOneToSixteenPointsAndScalableFaces)
{
    TPrintFontChooser chooser;
    auto* size = chooser.findChild<QSpinBox*>(QStringLiteral("FontSize"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->minimum(), 1);
    EXPECT_EQ(size->maximum(), 16);
    auto* face = chooser.findChild<QComboBox*>(QStringLiteral("FontFace"));
    ASSERT_NE(face, nullptr);
    // More than one face is needed for the last part of this test, which picks another.
    ASSERT_GT(face->count(), 1);
    for (int i = 0; i < face->count(); ++i)
        EXPECT_TRUE(QFontDatabase::isScalable(face->itemText(i))) << face->itemText(i).toStdString();

    // A size beyond the range comes back within it.
    chooser.setPrintFont({QStringLiteral("Arial"), 40, false, false, false, false, Qt::black});
    // 40 is pulled down to the upper end of the range and neither refused nor kept.
    EXPECT_EQ(chooser.printFont().Points, 16);

    // A face the user picks replaces the name.
    face->setCurrentIndex(face->findText(QStringLiteral("DejaVu Serif")));
    // findText gives -1 for a face that is not installed, and the check of the name below would
    // then mean nothing.
    ASSERT_GE(face->currentIndex(), 0);
    EXPECT_EQ(chooser.printFont().Face, "DejaVu Serif");
}

TEST(TPrintFontChooser, ShowsTheDefaultFacesByTheirNames)
{
    TPrintFontChooser chooser;
    auto* face = chooser.findChild<QComboBox*>(QStringLiteral("FontFace"));
    ASSERT_NE(face, nullptr);
    // Goes through the seven defaults with one chooser. Several share a face, so the list must
    // cope with being given the same name again.
    for (const PrintFont& font : DefaultPrintFonts()) {
        SCOPED_TRACE(font.Face.toStdString());
        chooser.setPrintFont(font);
        EXPECT_EQ(face->currentText(), font.Face);
        EXPECT_EQ(chooser.printFont().Face, font.Face);
        // Listed once, drawn in the family the print uses.
        EXPECT_EQ(face->findText(font.Face), face->currentIndex());
        // Compares the families of the font the entry is shown in with those the print picks for
        // that face, so the list shows what the paper will.
        EXPECT_EQ(face->currentData(Qt::FontRole).value<QFont>().families(), printFaceFamilies(font.Face));
    }
    // An installed face is listed as it is, once.
    chooser.setPrintFont({QStringLiteral("Liberation Sans"), 8, false, false, false, false, Qt::black});
    // This face is on the machine, so it needs no extra entry under a name of its own.
    EXPECT_EQ(face->currentText(), "Liberation Sans");
    EXPECT_EQ(face->findText(QStringLiteral("Arial")), -1) << "the name of the font before is gone";
}

TEST(ChooserFaces, OneFacePerFamilyForLatinTextWithoutGenericAliases)
{
    // Holds one family from two foundries, symbol and CJK fonts, and generic names in two
    // spellings, so each reason for merging or dropping an entry occurs.
    const QStringList families{
        "C059 [UKWN]", "C059 [urw]",  "D050000L", "DejaVu Sans", "Monospace", "Nimbus Roman [UKWN]",
        "Noto Sans CJK JP", "Sans Serif", "sans-serif", "Serif", "Standard Symbols PS", "URW Bookman [urw]",
        "URW Bookman [UKWN]",
    };
    // Latin faces by name; the symbol and CJK faces are not, nor the first of the Bookman foundries.
    const QSet<QString> latin{"C059 [UKWN]", "C059 [urw]", "DejaVu Sans", "Monospace", "Nimbus Roman [UKWN]",
                              "Sans Serif", "sans-serif", "Serif", "URW Bookman [UKWN]"};
    // The test for Latin text is passed in, which makes the result independent of the fonts
    // installed here. It accepts the generic names, so their absence below shows that they are
    // dropped by name.
    const QStringList faces = chooserFaces(families, [&](const QString& family) { return latin.contains(family); });
    // The two C059 entries become one without the foundry. URW Bookman is kept although just one
    // of its two foundries passes the Latin test.
    EXPECT_EQ(faces, (QStringList{"C059", "DejaVu Sans", "Nimbus Roman", "URW Bookman"}));
}

TEST(ChooserFaces, ThisMachinesFacesForLatinText)
{
    // Without arguments the function works on the fonts of this machine, so the checks are rules
    // that hold for whatever is installed, apart from the two Liberation faces.
    const QStringList faces = chooserFaces();
    EXPECT_TRUE(faces.contains("Liberation Sans"));
    EXPECT_TRUE(faces.contains("Liberation Serif"));
    // Names are gathered in lower case, so two spellings that differ only in case count as the
    // same face.
    QSet<QString> seen;
    for (const QString& face : faces) {
        SCOPED_TRACE(face.toStdString());
        EXPECT_FALSE(face.contains('[')) << "no foundry";
        EXPECT_FALSE(seen.contains(face.toLower())) << "listed once";
        seen.insert(face.toLower());
        const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(face);
        EXPECT_TRUE(systems.contains(QFontDatabase::Latin));
        EXPECT_FALSE(systems.contains(QFontDatabase::Symbol));
    }
    // The aliases the font configuration offers as families are not faces of their own.
    for (const char* alias : {"Sans Serif", "Serif", "Monospace", "sans-serif", "serif", "monospace"})
        EXPECT_FALSE(faces.contains(QString::fromLatin1(alias), Qt::CaseInsensitive)) << alias;
}

TEST(DialogFontChooser, ReturnsTheChoiceOnOkAndNothingOnCancel)
{
    const PrintFont start{QStringLiteral("Arial"), 10, true, false, false, false, Qt::black};
    DialogFontChooser chooser;

    // Changes the size and one flag and leaves the face alone, so both changed and unchanged parts
    // can be checked in the answer.
    whenModal([](QWidget* modal) {
        modal->findChild<QSpinBox*>(QStringLiteral("FontSize"))->setValue(12);
        modal->findChild<QCheckBox*>()->setChecked(false);  // "&Bold"
        // The active modal widget comes as a plain QWidget and has to be cast before it can be
        // accepted.
        qobject_cast<QDialog*>(modal)->accept();
    });
    const std::optional<PrintFont> chosen = chooser.choose(nullptr, start);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->Points, 12);
    EXPECT_FALSE(chosen->Bold);
    // The face was not touched in the dialog and has to come back under the name it went in with.
    EXPECT_EQ(chosen->Face, start.Face);

    // A second use of the same chooser, so the earlier answer must not come back after Cancel.
    whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    EXPECT_FALSE(chooser.choose(nullptr, start).has_value());
}

// ---------------------------------------------------------------------------------------------
// Printing: no printer is installed on the test machines, so "&Print" writes a PDF file.

// The output of a poppler tool on `pdf`, or nothing when the tool is not installed.
std::optional<QString> popplerText(const QString& tool, const QStringList& arguments)
{
    // Three outcomes stay apart: nothing when the tool is missing, an empty string when it fails
    // or takes longer than 60 seconds, and otherwise its output.
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Adds a temporary folder to the windows and answers the file question with a path in it, so the
// Print button writes there.
class Printing : public PrintWindows {
protected:
    Printing() { prompter->fileName = dir.filePath(QStringLiteral("cover.pdf")); }

    void clickPrint()
    {
        // Printing is done within the click: when it returns, the file is written or the error
        // recorded.
        QTest::mouseClick(preview.findChild<QPushButton*>(QStringLiteral("Print")), Qt::LeftButton);
    }
    // The PDF's text, with -raw so the words come out in drawing order.
    QString pdfText()
    {
        // The final dash makes the tool write to standard output, where popplerText reads it.
        const std::optional<QString> text = popplerText(
            QStringLiteral("pdftotext"), {QStringLiteral("-raw"), *prompter->fileName, QStringLiteral("-")});
        if (!text)
            ADD_FAILURE() << "pdftotext is missing (poppler-utils)";
        // The missing tool is recorded as a failure, and the empty text lets the caller carry on,
        // since a function that returns a value cannot use the asserting macros.
        return text.value_or(QString());
    }

    // Deletes the folder and what was written in it when the test ends.
    QTemporaryDir dir;
};

TEST_F(Printing, AnEmptyCatalogueGivesTheSheetWithoutRows)
{
    ASSERT_TRUE(dir.isValid());
    // Set after the window was given its source, which works because the name is read at the
    // drawing.
    settings.CDName = QStringLiteral("Holiday2026");
    showPreview();
    clickPrint();
    EXPECT_TRUE(prompter->errors.empty());
    ASSERT_TRUE(QFile::exists(*prompter->fileName));
    // One click asks for the file name once.
    EXPECT_EQ(prompter->suggestions.size(), 1u);

    const QString text = pdfText();
    // Both spines and the title.
    EXPECT_EQ(text.count(QStringLiteral("Holiday2026")), 3) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Created by diskory!")));
    // The ellipsis marks rows that did not fit, so it has no place on a cover without rows.
    EXPECT_FALSE(text.contains(QStringLiteral("..."))) << text.toStdString();

    // One A4 landscape page.
    const std::optional<QString> info = popplerText(QStringLiteral("pdfinfo"), {*prompter->fileName});
    // Tells a missing tool from a wrong page; if the tool ran and failed, the text is empty and
    // the matches below fail.
    ASSERT_TRUE(info.has_value());
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n")))) << info->toStdString();
    // In points of 1/72 inch, 297 mm is 841.9 and 210 mm is 595.3.
    EXPECT_TRUE(info->contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))))
        << info->toStdString();
}

TEST_F(Printing, AFullCatalogueFlowsIntoTheChosenColumnsAndEndsInAnEllipsis)
{
    ASSERT_TRUE(dir.isValid());
    // Numbers are padded to three digits, so no row's name is the beginning of another's: Row1
    // would also be found in Row10.
    for (int i = 1; i <= 200; ++i)
        catalogue.append({QStringLiteral("Row%1").arg(i, 3, 10, QLatin1Char('0')), kPlainEntry, {}, {}});
    showPreview();
    clickPrint();
    ASSERT_TRUE(prompter->errors.empty());

    // Three columns of the "Text" font hold 23, 23 and 22 rows; "..." takes the 69th row's place.
    const QString text = pdfText();
    EXPECT_TRUE(text.contains(QStringLiteral("Row001")));
    // 23 + 23 + 22 = 68, so this is the last row that fits.
    EXPECT_TRUE(text.contains(QStringLiteral("Row068")));
    EXPECT_FALSE(text.contains(QStringLiteral("Row069")));
    EXPECT_TRUE(text.contains(QStringLiteral("...")));

    // Eight columns hold more rows; the column count is read at the print.
    columns()->setValue(8);
    clickPrint();
    const QString eight = pdfText();
    EXPECT_TRUE(eight.contains(QStringLiteral("Row068")));
    // With eight columns the limit moves from 68 to 183 rows, still short of the 200 in the
    // catalogue.
    EXPECT_TRUE(eight.contains(QStringLiteral("Row183")));
    EXPECT_FALSE(eight.contains(QStringLiteral("Row184")));
    // The window stores the path with its printer after a successful save and suggests it the next
    // time.
    EXPECT_EQ(prompter->suggestions.back(), *prompter->fileName) << "the last file is offered again";
}

TEST_F(Printing, EnterPrintsAndACancelledFileNameWritesNothing)
{
    ASSERT_TRUE(dir.isValid());
    // Kept aside, because the next line empties the answer and the test still has to look for that
    // file.
    const QString path = *prompter->fileName;
    prompter->fileName.reset();
    showPreview();
    // Enter presses the default button, "&Print".
    QTest::keyClick(preview.focusWidget(), Qt::Key_Return);
    // The question was asked, so the missing file comes from the cancelled answer and not from a
    // key press that went nowhere.
    EXPECT_EQ(prompter->suggestions.size(), 1u);
    EXPECT_FALSE(QFile::exists(path));
    // Cancelling is a choice of the user and must not bring up a message.
    EXPECT_TRUE(prompter->errors.empty());
}

TEST_F(Printing, AFailedWriteNamesTheFileAndTheReason)
{
    ASSERT_TRUE(dir.isValid());
    showPreview();
    // The folder does not exist, so no file can be created there.
    prompter->fileName = dir.filePath(QStringLiteral("missing/cover.pdf"));
    clickPrint();
    ASSERT_EQ(prompter->errors.size(), 1u);
    // The message needs both parts, the path to show which file was meant and the system's reason
    // to show what stood in the way.
    EXPECT_TRUE(prompter->errors[0].contains(*prompter->fileName)) << prompter->errors[0].toStdString();
    EXPECT_TRUE(prompter->errors[0].contains(QStringLiteral("No such file or directory")))
        << prompter->errors[0].toStdString();
}

// Writes beyond `bytes` fail (as on a full disk) while it lives.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // By default this signal ends the process at the first write past the limit. Ignored, it
        // lets the write fail with an error the code under test can report.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Just the soft limit is lowered. The hard one stays, so the destructor may raise the soft
        // limit again without special rights.
        limit.rlim_cur = bytes;
        m_active = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        // The limit goes back first and the signal handler second, so no write can meet the low
        // limit with the deadly default in place.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }
    // Tests check this first, because without the limit the print would succeed and the failure
    // they look for would not occur.
    [[nodiscard]] bool active() const { return m_active; }

private:
    rlimit m_old{};
    // The handler found at construction, put back at the end.
    void (*m_oldHandler)(int) = nullptr;
    bool m_active = false;
};

TEST_F(Printing, AFailedWriteKeepsTheFileThatWasThere)
{
    ASSERT_TRUE(dir.isValid());
    const QString path = *prompter->fileName;
    {
        // The inner block closes the file, so its content is on disk before the print starts.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    showPreview();
    {
        // Smaller than the PDF of a cover, so the save has to fail on the way. The block lifts the
        // limit before the checks.
        const FileSizeLimit limit(512);
        ASSERT_TRUE(limit.active());
        clickPrint();
    }
    ASSERT_EQ(prompter->errors.size(), 1u);
    EXPECT_TRUE(prompter->errors[0].contains(path)) << prompter->errors[0].toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The old content is still complete, which shows that the new data did not go directly into
    // this file.
    EXPECT_EQ(file.readAll(), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("cover.pdf")})
        << "no temporary file is left behind";
}

TEST_F(Printing, AFullDiskIsReportedInTheSystemsWords)
{
    ASSERT_TRUE(dir.isValid());
    showPreview();
    // On Linux this device accepts being opened and fails each write with a full-disk error. Where
    // it does not exist, this part is left out.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        prompter->fileName = QStringLiteral("/dev/full");
        clickPrint();
        ASSERT_EQ(prompter->errors.size(), 1u);
        // Compared as a whole with the text saveError builds, so the wording around the reason is
        // covered too.
        EXPECT_EQ(prompter->errors[0], saveError(QStringLiteral("/dev/full"), QStringLiteral("No space left on device")));
        // Cleared so that the count below starts from zero again.
        prompter->errors.clear();
    }
    // The disk fills during the last write, which the system takes in part without a reason.
    const QString path = dir.filePath(QStringLiteral("cover.pdf"));
    prompter->fileName = path;
    // A first print without a limit, made to learn how large this PDF is.
    clickPrint();
    ASSERT_TRUE(prompter->errors.empty());
    const qint64 size = QFileInfo(path).size();
    // Removed again, so that the folder can be expected to be empty at the end.
    ASSERT_TRUE(QFile::remove(path));
    {
        // Ten bytes short of the size just measured, so the writing goes well until the very end
        // and the limit cuts into the last piece.
        const FileSizeLimit limit(static_cast<rlim_t>(size - 10));
        ASSERT_TRUE(limit.active());
        clickPrint();
    }
    ASSERT_EQ(prompter->errors.size(), 1u);
    EXPECT_EQ(prompter->errors[0], saveError(path, QStringLiteral("File too large")));
    // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TEST(DialogPrintPrompter, ThePdfDialogDrawsItsListWithoutOpeningAFile)
{
    DialogPrintPrompter prompter;
    testsupport::FileDialogWatch watch;
    // Comes before the call, because pdfFileName does not return until its dialog has closed.
    watch.arm();
    (void)prompter.pdfFileName(nullptr, watch.folder() + QStringLiteral("/cover.pdf"));
    testsupport::expectDrawnFromNamesOnly(watch.result());
}

TEST(DialogPrintPrompter, APdfIntoAFolderThatDoesNotExistIsRefusedWhileTheDialogStaysOpen)
{
    QTemporaryDir dir;
    DialogPrintPrompter prompter;
    QString opened;
    QString message;
    bool stillOpen = false;
    // Runs while the file dialog is open. The references stay valid, because pdfFileName returns
    // only after this step has ended.
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        opened = dialog->directory().absolutePath();
        // Queued before the click on Save, which opens a message box and waits there; this inner
        // step reads its text and closes it so that the click can return.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            message = box->text();
            box->accept();
        });
        // The object name that Qt's own file dialog gives its name field, so this works with the
        // widget dialog and not with a native one.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // A relative path, taken from the folder the dialog is showing.
        name->setText(QStringLiteral("missing/cover"));
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->click();
        // Noted before the reject below closes the dialog, as it could not be told afterwards.
        stillOpen = dialog->isVisible();
        dialog->reject();
    });
    // The refused name was not kept as an answer: the dialog is rejected in the end, so nothing
    // comes back.
    EXPECT_EQ(prompter.pdfFileName(nullptr, dir.filePath(QStringLiteral("cover.pdf"))), std::nullopt);
    EXPECT_EQ(opened, dir.path());
    // The message names the folder that is missing and not the file the user typed.
    EXPECT_EQ(message, QStringLiteral("The folder %1/missing does not exist.").arg(dir.path()));
    EXPECT_TRUE(stillOpen);
}

} // namespace
} // namespace diskory
