#pragma once
// The print-font dialog: the seven print fonts of the cover, one sample per row code.
//
// The samples hold the fonts for the whole run. A click on a sample opens the font chooser on that
// sample's font; a confirmed choice changes the sample at once, whether the dialog then closes with
// "&Ok" or "&Cancel" (the preview takes the samples' fonts only on OK and whenever it is shown).
// User-interface thread only.

#include "diskory/print/font_chooser.h"

#include <QDialog>

#include <array>
#include <memory>

class QLabel;
class QPushButton;

namespace diskory {

class TFrmFont : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFont(QWidget* parent = nullptr);
    ~TFrmFont() override;

    // The samples' fonts in row-code order (0 to 5 "Header 1" to "Header 6", 6 "Text").
    [[nodiscard]] const PrintFonts& sampleFonts() const noexcept { return m_fonts; }
    // Gives the sample of `code` (0 to 6) a new font and shows it at once.
    void setSampleFont(int code, const PrintFont& font);

    // Replaces the font chooser (tests answer without a modal loop).
    void setFontChooser(std::unique_ptr<PrintFontChooser> chooser);

public Q_SLOTS:
    void Label2Click() { changeSample(0); }
    void Label3Click() { changeSample(1); }
    void Label4Click() { changeSample(2); }
    void Label5Click() { changeSample(3); }
    void Label6Click() { changeSample(4); }
    void Label7Click() { changeSample(5); }
    void Label8Click() { changeSample(6); }

private:
    void FormCreate();
    void changeSample(int code);
    void showSample(int code);

    PrintFonts m_fonts;
    std::unique_ptr<PrintFontChooser> m_chooser;
    std::array<QLabel*, 7> m_samples{};
    QWidget* m_panel = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace diskory
