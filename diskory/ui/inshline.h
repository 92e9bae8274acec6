#pragma once
// The headline dialog: inserts or edits a headline row.
//
// One instance lives for the whole run. It has no behaviour of its own: the insert and edit
// commands fill its fields, show it modally and read the fields back when it closes with OK. The
// fields keep their contents between uses, so the level and the "Align" choice that the user last
// left are shown again by the next insert.

#include "diskory/core/catalogue.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QSpinBox;

namespace diskory {

class TFormHeadline : public QDialog {
    Q_OBJECT
public:
    // The level field offers 1 to 7: level L stands for the code L - 1 (7 is a plain entry).
    static constexpr int kMinLevel = kFirstHeadline + 1;
    static constexpr int kMaxLevel = kPlainEntry + 1;

    explicit TFormHeadline(QWidget* parent = nullptr);

    // Text, size and path fields for a new headline: "", "0" and "/"; the level stays as it was.
    void prepareInsert();
    // All four fields from a row; the level shows its code + 1.
    void prepareEdit(const CatalogueEntry& row);
    // The row the fields describe now: code = level - 1.
    [[nodiscard]] CatalogueEntry entry() const;

    [[nodiscard]] int level() const;
    void setLevel(int level);

private:
    QLineEdit* m_edit = nullptr;
    QLineEdit* m_edit2 = nullptr;
    QLineEdit* m_edit3 = nullptr;
    QSpinBox* m_edit1 = nullptr;
    QComboBox* m_comboBox1 = nullptr;
};

} // namespace diskory
