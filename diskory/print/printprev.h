#pragma once
// The print preview window: the cover fitted to the window, the column count, printing.

#include "diskory/core/catalogue.h"
#include "diskory/core/settings.h"

#include <QDialog>

namespace diskory {

class TFrmFont;

class TFormPrintPrev : public QDialog {
    Q_OBJECT
public:
    // fonts is the print-font dialog whose fonts the cover uses; it must outlive this window.
    explicit TFormPrintPrev(TFrmFont* fonts, QWidget* parent = nullptr);

    // The catalogue and settings drawn on the next showing; both must outlive this window.
    void setSource(const Catalogue* catalogue, const CatalogueSettings* settings);

private:
    TFrmFont* m_fonts = nullptr;
    const Catalogue* m_catalogue = nullptr;
    const CatalogueSettings* m_settings = nullptr;
};

} // namespace diskory
