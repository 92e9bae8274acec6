#include "diskory/ui/inshline.h"

namespace diskory {

TFormHeadline::TFormHeadline(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Insert or Edit Headline"));
}

} // namespace diskory
