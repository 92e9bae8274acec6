// TMainWindow: the editing commands and the list's own events (insert, delete, edit, keys, sort,
// drag and drop) and the options dialog.

#include "diskory/ui/mainwindow.h"

namespace diskory {

void TMainWindow::bindListEvents()
{
}

void TMainWindow::BtnDeleteClick()
{
}

void TMainWindow::BtnInsertClick()
{
}

void TMainWindow::BtnOptionClick()
{
}

} // namespace diskory
