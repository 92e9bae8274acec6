#pragma once
// The print preview window: the printer page fitted to the window with the cover drawn on it, the
// column count, the print fonts, the printer choice and printing.
//
// Lives for the whole run and is shown modally. It owns the run's printer (set to landscape once,
// when the window is made) and copies of the print fonts; the catalogue and settings are read
// afresh at every drawing and never changed. User-interface thread only.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"
#include "diskory/print/page_fit.h"
#include "diskory/cover/painter_surface.h"
#include "diskory/cover/print_font.h"

#include <QDialog>

#include <memory>
#include <optional>

class QFrame;
class QLabel;
class QPainter;
class QPrinter;
class QPushButton;
class QSpinBox;

namespace diskory {

class TFrmFont;

// What printing asks of the user, so tests can answer without a modal loop.
class PrintPrompter {
public:
    virtual ~PrintPrompter() = default;
    // The printer setup: printer, paper and orientation. On OK the printer keeps the choice;
    // on Cancel it stays as it was.
    virtual void printerSetup(QWidget* parent, QPrinter& printer) = 0;
    // The PDF file to write the cover to when there is no printer to print on, or nothing when the
    // user cancels. `suggested` is a full path.
    [[nodiscard]] virtual std::optional<QString> pdfFileName(QWidget* parent, const QString& suggested) = 0;
    virtual void showError(QWidget* parent, const QString& text) = 0;
};

class DialogPrintPrompter : public PrintPrompter {
public:
    void printerSetup(QWidget* parent, QPrinter& printer) override;
    std::optional<QString> pdfFileName(QWidget* parent, const QString& suggested) override;
    void showError(QWidget* parent, const QString& text) override;
};

class TFormPrintPrev : public QDialog {
    Q_OBJECT
public:
    // fonts is the print-font dialog whose fonts the cover uses; it must outlive this window.
    // Without one (yet) the preview draws in the default print fonts and "&Fonts" does nothing.
    explicit TFormPrintPrev(TFrmFont* fonts, QWidget* parent = nullptr);
    ~TFormPrintPrev() override;

    // For start-up, which makes the print-font dialog after the preview.
    void setFontDialog(TFrmFont* fonts);

    // The catalogue and settings drawn from now on; both must outlive this window (or be replaced).
    void setSource(const Catalogue* catalogue, const CatalogueSettings* settings);

    void setPrompter(std::unique_ptr<PrintPrompter> prompter);

    [[nodiscard]] int ColumnCount() const;
    // The preview's copies of the print fonts, as the cover draws them.
    [[nodiscard]] const PrintFonts& printFonts() const noexcept { return m_printFonts; }
    // The run's printer, as "S&ettings" left it.
    [[nodiscard]] QPrinter& printer() const noexcept { return *m_printer; }
    // The printable area of the printer's page, read anew at every call.
    [[nodiscard]] PageSizeMm pageSizeMm() const;

    // Every showing opens maximised.
    void setVisible(bool visible) override;

public Q_SLOTS:
    void PrintClick();
    void SettingsClick();
    void BtnFontClick();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class PreviewPage;

    void FormCreate();
    void FormShow();
    void FormResize();
    void UpDown1Changing();
    // Places the page and paints it at once.
    void redraw();
    void placePage();
    void paintbox1Paint(QPainter& painter, QSize area);
    void drawCover(QPainter& painter, const CoverMapping& mapping) const;
    void printToPdf();
    void printToPrinter();

    TFrmFont* m_fonts = nullptr;
    const Catalogue* m_catalogue = nullptr;
    const CatalogueSettings* m_settings = nullptr;
    PrintFonts m_printFonts;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<PrintPrompter> m_prompter;

    QFrame* m_panel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_fontButton = nullptr;
    QPushButton* m_exit = nullptr;
    QLabel* m_columnsLabel = nullptr;
    QSpinBox* m_columns = nullptr;
    QWidget* m_page = nullptr;
};

} // namespace diskory
