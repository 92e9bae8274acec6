#pragma once
// The about box.

#include <QDialog>

namespace diskory {

class TFormInfo : public QDialog {
    Q_OBJECT
public:
    explicit TFormInfo(QWidget* parent = nullptr);
};

} // namespace diskory
