#include "diskory/print/printprev.h"

namespace diskory {

TFormPrintPrev::TFormPrintPrev(TFrmFont* fonts, QWidget* parent) : QDialog(parent), m_fonts(fonts)
{
    setWindowTitle(QStringLiteral("Print Prevue"));
}

void TFormPrintPrev::setSource(const Catalogue* catalogue, const CatalogueSettings* settings)
{
    m_catalogue = catalogue;
    m_settings = settings;
}

} // namespace diskory
