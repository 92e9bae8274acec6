#pragma once
// TFormInfo: the about box. A fixed-size dialog: the program's picture on the left, a read-only
// text with the product name and its makers on the right, and "&Close" below.

#include <QDialog>

QT_BEGIN_NAMESPACE
class QLabel;
class QPlainTextEdit;
class QPushButton;
QT_END_NAMESPACE

namespace diskory {

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);

    // The lines of the text box; the first is the product name.
    [[nodiscard]] static QStringList aboutLines();

public slots:
    void Button1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_picture = nullptr;
    QPlainTextEdit* m_text = nullptr;
    QPushButton* Button1 = nullptr;
};

} // namespace diskory
