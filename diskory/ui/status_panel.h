#pragma once
// StatusPanel: one panel of the main window's status bar.
//
// The panel keeps its width, so a text wider than the panel is drawn elided at the right with
// "…" instead of being cut through a letter. text() and the accessible name (which a label takes
// from its text) stay the whole text, and so does the tooltip, which shows it on hover. Texts are
// plain: a file name holding "<b>" is shown as typed.

#include <QLabel>

namespace diskory {

class StatusPanel final : public QLabel {
    Q_OBJECT
public:
    explicit StatusPanel(const QString& text, QWidget* parent = nullptr);

    // Hides QLabel::setText: the tooltip follows the text.
    void setText(const QString& text);

    // What the panel draws: the whole text where it fits, else its elided form.
    [[nodiscard]] QString shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace diskory
