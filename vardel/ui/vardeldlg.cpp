#include "vardel/ui/vardeldlg.h"

namespace vardel {

CVardelDlg::CVardelDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Vardel"));
}

} // namespace vardel
