#include "diskory/ui/options.h"

namespace diskory {

TFormOptions::TFormOptions(CatalogueSettings& settings, QWidget* parent)
    : QDialog(parent), m_settings(settings)
{
    setWindowTitle(QStringLiteral("Options"));
}

} // namespace diskory
