// TMainWindow: the library of catalogues. The Find window, adding the list to the library, and
// showing a catalogue found there.

#include "diskory/ui/main_window.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/library/library_store.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/find_window.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPointer>
#include <QThread>
#include <QToolButton>
#include <QTreeView>

namespace diskory {

namespace {

// A canonical path has its symbolic links resolved, so one file reached by two names gives one
// string, which noteSavedCatalogue relies on when it compares paths. Qt returns an empty canonical
// path for a file that does not exist; the absolute path then stands in.
QString canonicalFile(const QString& fileName)
{
    const QString canonical = QFileInfo(fileName).canonicalFilePath();
    return canonical.isEmpty() ? QFileInfo(fileName).absoluteFilePath() : canonical;
}

} // namespace

void TMainWindow::bindLibrary()
{
    auto* key = new QAction(this);
    key->setObjectName(QStringLiteral("AddToLibraryKey"));
    key->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+L"), QKeySequence::PortableText));
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this, &TMainWindow::addToLibrary);
    addAction(key);
    m_buttonKeys.insert(SBtnSave1, key);  // the list is read as Save reads it: not while a scan runs
}

QString TMainWindow::libraryLocation() const
{
    return library::libraryLocation(m_libraryOption, librarySetting());
}

void TMainWindow::BtnFindClick()
{
    // Made at the first use and kept, so a later call brings back the same window.
    if (m_findWindow == nullptr)
        m_findWindow = new TFormFind(this);
    // show() alone would leave a window that is already open behind the others, so it is also
    // raised and activated.
    m_findWindow->show();
    m_findWindow->raise();
    m_findWindow->activateWindow();
    m_findWindow->findField()->setFocus();
    m_findWindow->findField()->selectAll();
}

void TMainWindow::noteCatalogueFile(const QString& fileName)
{
    m_catalogueFile = canonicalFile(fileName);
}

// The path is noted first, so the next add names this file as its source even when the library
// cannot be opened or listed. Those failures are silent here, because the save itself does not
// depend on the library.
void TMainWindow::noteSavedCatalogue(const QString& fileName)
{
    noteCatalogueFile(fileName);
    // Only a library that exists is looked at; the list of its catalogues is short.
    auto store = library::openLibrary(libraryLocation());
    if (!store || !(*store)->exists())
        return;
    const auto entries = (*store)->list();
    if (!entries)
        return;
    for (const library::CatalogueInfo& entry : *entries) {
        // An exact string comparison: addToLibrary hands over the same canonical form that
        // noteCatalogueFile stores.
        if (entry.source.file == m_catalogueFile) {
            setStatusText(tr("Saved. The library holds the older copy (Ctrl+Shift+L adds this one)."));
            return;
        }
    }
}

void TMainWindow::addToLibrary()
{
    // m_adding is set here and cleared by the queued call below, both on the window's thread, so
    // it needs no lock. It keeps a second add from starting before the first has reported.
    if (m_scan->isRunning() || m_adding)
        return;
    m_adding = true;
    // The list and its settings are copied before the thread starts, so the list can be edited or
    // replaced while the add runs.
    LoadedCatalogue catalogue{m_model->catalogue(), StoredSettings::of(m_settings)};
    const library::CatalogueSource source =
        m_catalogueFile.isEmpty() ? library::CatalogueSource{} : library::CatalogueSource::ofFile(m_catalogueFile);
    const QString location = libraryLocation();
    setStatusText(tr("Adding to the library ..."));
    // The window may be closed before the add ends. The pointer then turns null, and the result is
    // dropped.
    const QPointer<TMainWindow> window = this;
    // An add may wait for another program's add: it runs on a thread of its own.
    QThread* worker = QThread::create([window, catalogue = std::move(catalogue), source, location] {
        QString error;
        library::AddOutcome outcome;
        auto store = library::openLibrary(location);
        if (!store) {
            error = store.error();
        } else {
            auto added = (*store)->add(catalogue, source);
            if (added)
                outcome = *added;
            else
                error = added.error();
        }
        // Widgets may be touched only on the main thread, so the result is queued there. The call
        // is addressed to the application object, which does not go away with the window.
        QMetaObject::invokeMethod(qApp, [window, outcome, error, location] {
            if (!window)
                return;
            window->m_adding = false;
            if (!error.isEmpty()) {
                window->setStatusText(tr("Not added to the library."));
                window->showFileError(error);
                return;
            }
            // The location is filled in last, so a "%1" inside the path is not taken for a place
            // marker.
            window->setStatusText((outcome.replaced ? tr("Replaced with %1 rows to the library %2.")
                                                        : tr("Added %1 rows to the library %2."))
                                      .arg(outcome.rows)
                                      .arg(location));
        }, Qt::QueuedConnection);
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->start();
}

// Returns false and changes nothing while a scan runs. The row counts from 0; one outside the
// list, such as -1, still shows the catalogue but selects nothing.
bool TMainWindow::showLibraryCatalogue(const library::LibraryCatalogue& catalogue, std::int64_t row)
{
    if (m_scan->isRunning())
        return false;
    // Applied first, because the path field and the caption below are read from m_settings.
    catalogue.loaded.settings.applyTo(m_settings);
    EditPath->setText(m_settings.ScanPath);
    m_model->replaceCatalogue(catalogue.loaded.catalogue);
    resizeColumns();
    setWindowTitle(loadedCaption(m_settings.BaseCaption, catalogue.loaded.settings));
    // Added again, it replaces its own entry when it came from a catalogue file.
    m_catalogueFile = catalogue.info.source.file;
    setStatusText(tr("Opened from the library."));
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(int(row), 0);
        ListView1->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ListView1->scrollTo(index, QAbstractItemView::PositionAtCenter);
    }
    return true;
}

} // namespace diskory
