#include "diskory/print/fonts.h"

namespace diskory {

TFrmFont::TFrmFont(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Print Fonts"));
}

} // namespace diskory
