/*
 * Draws one cover through drawCover for the preview, the printer and the PDF file, which differ
 * only in the painter and the mapping they pass. Resizing, a new column count, the font dialog and
 * the printer setup end in redraw, which refits the page to the printer's current layout and
 * paints it at once. PrintClick then sends the cover to the printer or to a PDF file. The
 * catalogue and settings are borrowed pointers read at each drawing, while the fonts are copies
 * refreshed on showing and when the font dialog is accepted.
 */
#include "diskory/print/printprev.h"

#include "diskory/files/atomic_save.h"

#include "diskory/cover/cover.h"
#include "diskory/print/file_dialog.h"
#include "diskory/print/fonts.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace diskory {

// The paint area: white page and cover, painted by the preview window.
class PreviewPage : public QWidget {
public:
    // The form comes as its own typed pointer because painting calls a private method of it, open
    // to this class through friendship.
    PreviewPage(TFormPrintPrev* form, QWidget* parent) : QWidget(parent), m_form(form) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // Widget coordinates start at 0,0, so the size alone describes the area to paint.
        QPainter painter(this);
        m_form->paintbox1Paint(painter, size());
    }

private:
    TFormPrintPrev* m_form;
};

namespace {

// Asked afresh at each call, at start-up and again at each print, because printers can come and go
// during a run.
[[nodiscard]] bool havePrinters()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// DialogPrintPrompter

void DialogPrintPrompter::printerSetup(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QCoreApplication::translate("diskory::TFormPrintPrev", "Printer Setup"));
    // This replaces the whole option set, so page range and selection are not offered; the cover
    // is a single page.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Accepting only keeps the choice; the button must not promise a printout.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        // Both lookups give null when the dialog has no such widget, and the caption then stays as
        // it is.
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QCoreApplication::translate("diskory::TFormPrintPrev", "&OK"));
    }
    // The dialog hands its choice to the printer only when accepted.
    dialog.exec();
}

// Cancelling and an empty selection both come back as nothing, so the caller has one case to
// handle.
std::optional<QString> DialogPrintPrompter::pdfFileName(QWidget* parent, const QString& suggested)
{
    FileDialog dialog(parent, QCoreApplication::translate("diskory::TFormPrintPrev", "Save Cover as PDF"));
    dialog.setNameFilter(QCoreApplication::translate("diskory::TFormPrintPrev", "PDF file (*.pdf)"));
    // Folder and name are handed over apart: /tmp/cover.pdf opens the dialog in /tmp with
    // cover.pdf filled in.
    const QFileInfo offered(suggested);
    dialog.setDirectory(offered.absolutePath());
    dialog.selectFile(offered.fileName());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A typed name without an extension gets one, so cover becomes cover.pdf.
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

// Blocks until the user has dismissed the message.
void DialogPrintPrompter::showError(QWidget* parent, const QString& text)
{
    QMessageBox::warning(parent, QCoreApplication::translate("diskory::TFormPrintPrev", "Print Prevue"), text);
}

// ---------------------------------------------------------------------------------------------
// TFormPrintPrev

TFormPrintPrev::TFormPrintPrev(TFrmFont* fonts, QWidget* parent)
    : QDialog(parent),
      m_fonts(fonts),
      m_printFonts(DefaultPrintFonts()),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)),
      m_prompter(std::make_unique<DialogPrintPrompter>())
{
    setObjectName(QStringLiteral("FormPrintPrev"));
    setWindowTitle(QCoreApplication::translate("diskory::TFormPrintPrev", "Print Prevue"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Qt holds back the resize event of a hidden window until it is shown, so FormResize does not
    // run here while the panel and the page are still null.
    resize(600, 504);
    move(29, 112);

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameShape(QFrame::StyledPanel);
    m_panel->setFrameShadow(QFrame::Raised);
    // The strip ends at 31, clear of the 35 where FitPreviewPage starts a page whose height
    // decides.
    m_panel->setGeometry(0, 0, width(), 31);

    m_columnsLabel = new QLabel(QCoreApplication::translate("diskory::TFormPrintPrev", "Columns:"), m_panel);
    m_columnsLabel->setObjectName(QStringLiteral("Label1"));
    // Kept clear of the field beside it, which the stand-in for the dialog font would overlap.
    m_columnsLabel->adjustSize();
    // A label 40 wide stays at 336; one 60 wide moves to 322, so that it ends 2 pixels before the
    // field at 384.
    m_columnsLabel->move(std::min(336, 384 - 2 - m_columnsLabel->width()), 8);

    // A field that only the arrows (and the arrow keys) change: its text is read-only, the spin
    // box itself is not, or the arrows would stop working too.
    m_columns = new QSpinBox(m_panel);
    m_columns->setObjectName(QStringLiteral("UpDown1"));
    // The range comes before the value, because a spin box clamps a new value to the range it has
    // at that moment.
    m_columns->setRange(kMinColumnCount, kMaxColumnCount);
    m_columns->setValue(kDefaultColumnCount);
    m_columns->setWrapping(false);
    m_columns->setGeometry(384, 4, 37, 21);
    if (auto* field = m_columns->findChild<QLineEdit*>()) {
        field->setObjectName(QStringLiteral("Edit1"));
        field->setReadOnly(true);
    }
    m_columnsLabel->setBuddy(m_columns);
    // Connected after the first value is set, since the slot ends in redraw and that needs m_page,
    // made further down.
    connect(m_columns, &QSpinBox::valueChanged, this, &TFormPrintPrev::UpDown1Changing);

    m_fontButton = new QPushButton(QCoreApplication::translate("diskory::TFormPrintPrev", "&Fonts"), m_panel);
    m_fontButton->setObjectName(QStringLiteral("BtnFont"));
    m_fontButton->setGeometry(168, 3, 73, 25);
    connect(m_fontButton, &QPushButton::clicked, this, &TFormPrintPrev::BtnFontClick);

    // A child of the window and not of the panel, like the next two buttons; being made after the
    // panel, they are stacked above it.
    m_print = new QPushButton(QCoreApplication::translate("diskory::TFormPrintPrev", "&Print"), this);
    m_print->setObjectName(QStringLiteral("Print"));
    m_print->setGeometry(8, 3, 73, 25);
    m_print->setDefault(true);
    connect(m_print, &QPushButton::clicked, this, &TFormPrintPrev::PrintClick);

    m_setup = new QPushButton(QCoreApplication::translate("diskory::TFormPrintPrev", "S&ettings"), this);
    m_setup->setObjectName(QStringLiteral("Settings"));
    m_setup->setGeometry(88, 3, 73, 25);
    connect(m_setup, &QPushButton::clicked, this, &TFormPrintPrev::SettingsClick);

    m_exit = new QPushButton(QCoreApplication::translate("diskory::TFormPrintPrev", "E&xit"), this);
    m_exit->setObjectName(QStringLiteral("Exit"));
    m_exit->setGeometry(248, 3, 73, 25);
    // exec() returns Accepted this way, while closing the window from its title bar counts as
    // rejected.
    connect(m_exit, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });

    m_page = new PreviewPage(this, this);
    m_page->setObjectName(QStringLiteral("PaintBox1"));
    // A starting place only; placePage sets the real one on showing.
    m_page->setGeometry(16, 39, 561, 426);
    // The page paints every pixel itself.
    m_page->setAttribute(Qt::WA_OpaquePaintEvent);

    // Each call puts the second widget right behind the first, so the pairs have to run from front
    // to back.
    setTabOrder(m_print, m_setup);
    setTabOrder(m_setup, m_exit);
    setTabOrder(m_exit, m_columns);
    setTabOrder(m_columns, m_fontButton);
    m_print->setFocus();

    FormCreate();
}

// Defined here because destroying the unique_ptr needs the full QPrinter type, which the header
// only declares.
TFormPrintPrev::~TFormPrintPrev() = default;

void TFormPrintPrev::FormCreate()
{
    // Without a printer the cover goes to a PDF file: A4 with 10 mm margins all round, whatever
    // paper the locale would suggest.
    if (!havePrinters()) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        // Turned to landscape, A4 is 297 x 210 mm, and the margins leave 277 x 190 mm for the
        // cover.
        m_printer->setPageSize(QPageSize(QPageSize::A4));
        m_printer->setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    }
    // The sheet is 271 mm wide: landscape, once; afterwards only the printer setup changes it.
    m_printer->setPageOrientation(QPageLayout::Landscape);
}

// The fonts themselves are not taken here; FormShow or an accepted font dialog copies them.
void TFormPrintPrev::setFontDialog(TFrmFont* fonts)
{
    m_fonts = fonts;
}

void TFormPrintPrev::setSource(const Catalogue* catalogue, const CatalogueSettings* settings)
{
    m_catalogue = catalogue;
    m_settings = settings;
    if (isVisible())
        redraw();
}

// Takes ownership. Null is allowed: setup and error messages are then skipped and no PDF is
// written.
void TFormPrintPrev::setPrompter(std::unique_ptr<PrintPrompter> prompter)
{
    m_prompter = std::move(prompter);
}

// The spin box is the one store of this number, so it survives hiding and showing the window.
int TFormPrintPrev::ColumnCount() const
{
    return m_columns->value();
}

PageSizeMm TFormPrintPrev::pageSizeMm() const
{
    return PrintableAreaMm(m_printer->pageLayout());
}

void TFormPrintPrev::setVisible(bool visible)
{
    // Set before the base class shows the window, and only on the way from hidden to shown, so a
    // window the user has made smaller is not maximised again by a repeated call.
    if (visible && !isVisible())
        setWindowState(windowState() | Qt::WindowMaximized);
    QDialog::setVisible(visible);
}

void TFormPrintPrev::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
    // The window is reused, so the focus is put back from wherever the last use left it.
    m_print->setFocus();
}

void TFormPrintPrev::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    FormResize();
}

void TFormPrintPrev::FormShow()
{
    // Also picks up samples changed in a font dialog that was then cancelled, because the dialog
    // keeps them.
    if (m_fonts != nullptr)
        m_printFonts = m_fonts->sampleFonts();
    placePage();
}

void TFormPrintPrev::FormResize()
{
    m_panel->setGeometry(0, 0, width(), 31);
    redraw();
}

void TFormPrintPrev::UpDown1Changing()
{
    redraw();
}

void TFormPrintPrev::SettingsClick()
{
    if (m_prompter)
        m_prompter->printerSetup(this, *m_printer);
    // Runs after a cancelled setup too, as the prompter does not say how it ended.
    redraw();
}

void TFormPrintPrev::BtnFontClick()
{
    if (m_fonts != nullptr && m_fonts->exec() == QDialog::Accepted)
        m_printFonts = m_fonts->sampleFonts();
    redraw();
}

void TFormPrintPrev::redraw()
{
    placePage();
    // repaint() paints before it returns, where update() would wait for the event loop. The page
    // is hidden when it has no area or the window is not shown.
    if (m_page->isVisible())
        m_page->repaint();
}

void TFormPrintPrev::placePage()
{
    const std::optional<QRect> area = FitPreviewPage(size(), pageSizeMm());
    if (!area) {
        m_page->hide();
        return;
    }
    m_page->setGeometry(*area);
    // Needed each time, because an earlier page without area may have hidden the widget.
    m_page->show();
}

void TFormPrintPrev::paintbox1Paint(QPainter& painter, QSize area)
{
    // Comes before the early return: the widget is marked opaque, so Qt clears nothing and
    // unpainted pixels would show leftovers.
    painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
    // Cover units are tenths of a millimetre, so 277 x 190 mm is mapped as 2770 x 1900.
    const PageSizeMm page = pageSizeMm();
    if (page.width <= 0 || page.height <= 0)
        return;
    // The whole printable page onto the paint area, x and y scaled apart.
    drawCover(painter, CoverMapping::fitted(QRectF(QPointF(0, 0), QSizeF(area)), page.width * 10,
                                            page.height * 10));
}

void TFormPrintPrev::drawCover(QPainter& painter, const CoverMapping& mapping) const
{
    // Without a source nothing is drawn, which leaves the preview a white page.
    if (m_catalogue == nullptr || m_settings == nullptr)
        return;
    PainterCoverSurface surface(painter, mapping);
    DrawCover(surface, *m_catalogue, m_settings->CDName, ColumnCount(), m_printFonts);
}

void TFormPrintPrev::PrintClick()
{
    // The second test matters when printers exist but the run's printer is set to write PDF, as
    // FormCreate leaves it if there were none at start-up.
    if (!havePrinters() || m_printer->outputFormat() == QPrinter::PdfFormat)
        printToPdf();
    else
        printToPrinter();
}

void TFormPrintPrev::printToPrinter()
{
    QPainter painter;
    if (!painter.begin(m_printer.get())) {
        if (m_prompter)
            m_prompter->showError(this, QCoreApplication::translate("diskory::TFormPrintPrev", "Could not print on the printer \"%1\".")
                                            .arg(m_printer->printerName()));
        return;
    }
    // 0.1 mm per unit at true size, from the top-left corner of the printable area.
    drawCover(painter, CoverMapping::trueSize(*m_printer));
    painter.end();
}

void TFormPrintPrev::printToPdf()
{
    // Also covers the error message at the end, which uses the prompter without another test.
    if (!m_prompter)
        return;
    // Holds the file of the last successful PDF, or is empty before the first.
    QString suggested = m_printer->outputFileName();
    if (suggested.isEmpty())
        suggested = QDir::home().filePath(QStringLiteral("cover.pdf"));
    const std::optional<QString> chosen = m_prompter->pdfFileName(this, suggested);
    if (!chosen || chosen->isEmpty())
        return;
    const QString path = *chosen;

    // Written to a temporary file and renamed at the end, so a failure never leaves half a PDF in
    // place of a file the user had.
    bool pageStarted = true;
    // pageStarted starts out true so that a failure before this function runs is reported with its
    // own reason.
    const std::optional<QString> error = saveAtomically(path, [&](QIODevice& device) {
        QPdfWriter writer(&device);
        // With the printer's resolution, a tenth of a millimetre covers the same number of dots in
        // both outputs.
        writer.setResolution(m_printer->resolution());
        writer.setCreator(QStringLiteral("diskory"));
        // The page's own margins would be rounded to whole points; the printable area's corner is
        // placed here instead, exactly where the printer's margins put it.
        const QPageLayout layout = m_printer->pageLayout();
        const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
        QPainter painter;
        // Zero margins put the painter's origin at the corner of the sheet. The painter begins
        // only if the writer has taken this layout.
        pageStarted = writer.setPageLayout(QPageLayout(layout.pageSize(), layout.orientation(), QMarginsF(),
                                                       QPageLayout::Millimeter))
                      && painter.begin(&writer);
        if (!pageStarted)
            return false;
        CoverMapping mapping = CoverMapping::trueSize(writer);
        // A margin of 10 mm is 100 units; at 1200 dots per inch a unit is about 4.72 dots, so the
        // origin lies about 472 dots in.
        mapping.Origin = QPointF(margins.left() * 10 * mapping.XScale, margins.top() * 10 * mapping.YScale);
        drawCover(painter, mapping);
        // Ending the painter completes the PDF while the device is still open, and its result
        // decides whether the save counts.
        return painter.end();
    });
    if (error) {
        m_prompter->showError(this, pageStarted ? *error
                                                : saveError(path, QCoreApplication::translate("diskory::TFormPrintPrev", "the PDF page could not be started")));
        return;
    }
    // Reached only after success, so a path that failed is not offered next time.
    m_printer->setOutputFileName(path);
}

} // namespace diskory
