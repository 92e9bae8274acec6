#pragma once
// The chooser for one print font: face, size, style, effects and colour.
//
// The print-font dialog asks through the PrintFontChooser interface, so tests can answer without a
// modal loop. TPrintFontChooser is the real, modal chooser; DialogFontChooser runs it.

#include "diskory/cover/print_font.h"

#include <QDialog>

#include <QStringList>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;

namespace diskory {

// The faces the chooser lists: the scalable families for Latin text (their writing systems hold
// Latin and no Symbol), each once without its "[foundry]" part, and no generic aliases such as
// "Sans Serif", "Serif" or "Monospace"; in the font database's order.
[[nodiscard]] QStringList chooserFaces();
// The same over the family names given, usable telling which of them are such faces.
[[nodiscard]] QStringList chooserFaces(const QStringList& families,
                                       const std::function<bool(const QString& family)>& usable);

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

    // Shows `font`. A face that is not listed (a default face such as "Arial", or one that is not
    // installed) is shown by its name and kept unless the user picks another.
    void setPrintFont(const PrintFont& font);
    [[nodiscard]] PrintFont printFont() const;

private:
    void updateSample();
    void selectColour(const QColor& colour);

    PrintFont m_font;     // the font as set, for its face when none is listed
    QStringList m_faces;  // chooserFaces(), read once
    QComboBox* m_face = nullptr;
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
