#pragma once
// The options dialog: colours, headline text, CD name and the search options.

#include "diskory/core/settings.h"

#include <QDialog>

namespace diskory {

class TFormOptions : public QDialog {
    Q_OBJECT
public:
    // settings must outlive the dialog; the controls write their values into it as they change.
    explicit TFormOptions(CatalogueSettings& settings, QWidget* parent = nullptr);

private:
    CatalogueSettings& m_settings;
};

} // namespace diskory
