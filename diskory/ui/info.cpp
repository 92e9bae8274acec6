#include "diskory/ui/info.h"

namespace diskory {

TFormInfo::TFormInfo(QWidget* parent) : QDialog(parent)
{
}

} // namespace diskory
