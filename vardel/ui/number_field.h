#pragma once
// The input field, and the rule by which its text reads as a number.

#include <QLineEdit>

#include <cstdint>
#include <optional>

namespace vardel {

// The field's text as a number by the engine's readNumberField (the rule the command line shares);
// std::nullopt means refused.
[[nodiscard]] std::optional<std::uint32_t> readFieldText(const QString& text);

// A line edit that takes only digits from the keyboard and stops taking input once the text
// fills the box (it never scrolls sideways). Pasted or programmatically set text is not
// filtered: the read rule above decides what it means.
class NumberEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberEdit(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    [[nodiscard]] bool fitsBox(const QString& text) const;
    void keepWithinBox(const QString& edited);

    QString m_fitting;
};

} // namespace vardel
