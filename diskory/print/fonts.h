#pragma once
// The print-font dialog: the seven print fonts of the cover.

#include <QDialog>

namespace diskory {

class TFrmFont : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFont(QWidget* parent = nullptr);
};

} // namespace diskory
