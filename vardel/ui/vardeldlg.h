#pragma once

#include <QDialog>

namespace vardel {

class CVardelDlg : public QDialog {
    Q_OBJECT
public:
    explicit CVardelDlg(QWidget* parent = nullptr);
};

} // namespace vardel
