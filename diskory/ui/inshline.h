#pragma once
// The headline dialog: inserts or edits a headline row.

#include <QDialog>

namespace diskory {

class TFormHeadline : public QDialog {
    Q_OBJECT
public:
    explicit TFormHeadline(QWidget* parent = nullptr);
};

} // namespace diskory
