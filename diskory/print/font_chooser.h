#pragma once
// The chooser for one print font: face, size, style, effects and colour.
//
// The print-font dialog asks through the PrintFontChooser interface, so tests can answer without a
// modal loop. TPrintFontChooser is the real, modal chooser; DialogFontChooser runs it.

#include "diskory/cover/print_font.h"

#include <QDialog>

#include <optional>

class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLabel;
class QSpinBox;

namespace diskory {

class PrintFontChooser {
public:
    virtual ~PrintFontChooser() = default;
    // The font the user confirmed, or nothing when the chooser was cancelled.
    [[nodiscard]] virtual std::optional<PrintFont> choose(QWidget* parent, const PrintFont& current) = 0;
};

class TPrintFontChooser : public QDialog {
    Q_OBJECT
public:
    explicit TPrintFontChooser(QWidget* parent = nullptr);

    // Shows `font`; a face that is not installed keeps its name unless the user picks another.
    void setPrintFont(const PrintFont& font);
    [[nodiscard]] PrintFont printFont() const;

private:
    void updateSample();
    void selectColour(const QColor& colour);

    PrintFont m_font;  // the font as set, for the face name while the user has not picked one
    bool m_facePicked = false;
    QFontComboBox* m_face = nullptr;
    QSpinBox* m_size = nullptr;
    QCheckBox* m_bold = nullptr;
    QCheckBox* m_italic = nullptr;
    QCheckBox* m_underline = nullptr;
    QCheckBox* m_strikeOut = nullptr;
    QComboBox* m_colour = nullptr;
    QLabel* m_sample = nullptr;
};

class DialogFontChooser : public PrintFontChooser {
public:
    std::optional<PrintFont> choose(QWidget* parent, const PrintFont& current) override;
};

} // namespace diskory
