// TMainWindow: opening a catalogue file, whichever way it is named: the Load dialog, the command
// line, a file dropped onto the window or the recent files of the Load button's menu. Each way
// loads exactly as Load does, and each replaces the list without asking, as Load does.

#include "diskory/ui/main_window.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/catalogue_file.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/recent_files.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <cerrno>
#include <sys/stat.h>

namespace diskory {

namespace {

// The one local file a drag carries, when it is a catalogue file (*.dkx, as the file type's glob);
// otherwise empty. Several files at once are refused: one catalogue is loaded at a time.
QString draggedCatalogue(const QMimeData* data)
{
    if (data == nullptr || !data->hasUrls())
        return {};
    const QList<QUrl> urls = data->urls();
    if (urls.size() != 1 || !urls.front().isLocalFile())
        return {};
    const QString fileName = urls.front().toLocalFile();
    return fileName.endsWith(QLatin1String(".dkx"), Qt::CaseInsensitive) ? fileName : QString();
}

// A drop is taken as a copy: a file manager must never read it as leave to delete its file.
bool acceptAsCopy(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction))
        return false;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    return true;
}

// The menu's text for a recent file: numbered for its key, the name's own "&" kept as text, a
// long name shortened in its middle.
QString recentEntryText(int number, const QString& fileName, const QFontMetrics& metrics)
{
    constexpr int kMaxTextWidth = 480;
    QString name = metrics.elidedText(QDir::toNativeSeparators(fileName), Qt::ElideMiddle, kMaxTextWidth);
    name.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(number).arg(name);
}

} // namespace

void TMainWindow::bindFileOpening()
{
    // Recent files first; commands of the menu's own (added later) go after the last separator.
    m_loadMenu = new QMenu(this);
    m_loadMenu->setObjectName(QStringLiteral("LoadMenu"));
    m_recentEnd = m_loadMenu->addSeparator();
    m_clearRecent = m_loadMenu->addAction(tr("Clear Recent Files"), this, [this] {
        clearRecentFiles(*programSettings());
    });
    m_clearRecent->setObjectName(QStringLiteral("ClearRecentFiles"));
    if (m_compareAction != nullptr) {
        m_loadMenu->addSeparator();
        m_loadMenu->addAction(m_compareAction);
    }
    // Read when the menu opens: another window of the program may have changed the list.
    connect(m_loadMenu, &QMenu::aboutToShow, this, &TMainWindow::fillRecentFiles);

    SBtnOpen1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(SBtnOpen1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showLoadMenu(SBtnOpen1->mapToGlobal(pos)); });
    auto* key = new QAction(this);
    key->setObjectName(QStringLiteral("RecentFilesKey"));
    key->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+O"), QKeySequence::PortableText));
    key->setShortcutContext(Qt::WindowShortcut);
    connect(key, &QAction::triggered, this,
            [this] { showLoadMenu(SBtnOpen1->mapToGlobal(QPoint(0, SBtnOpen1->height()))); });
    addAction(key);
    m_buttonKeys.insert(SBtnOpen1, key);  // enabled exactly when Load is

    setAcceptDrops(true);
}

void TMainWindow::showLoadMenu(const QPoint& at)
{
    if (SBtnOpen1->isEnabled())
        m_loadMenu->popup(at);
}

void TMainWindow::fillRecentFiles()
{
    qDeleteAll(m_recentEntries);
    m_recentEntries.clear();
    const QStringList names = recentFiles(*programSettings());
    int number = 0;
    for (const QString& name : names) {
        auto* entry = new QAction(recentEntryText(++number, name, m_loadMenu->fontMetrics()), m_loadMenu);
        entry->setData(name);
        connect(entry, &QAction::triggered, this, [this, name] { openRecentFile(name); });
        m_recentEntries.append(entry);
    }
    if (names.isEmpty()) {
        auto* none = new QAction(tr("No Recent Files"), m_loadMenu);
        none->setEnabled(false);
        m_recentEntries.append(none);
    }
    m_loadMenu->insertActions(m_recentEnd, m_recentEntries);
    m_clearRecent->setEnabled(!names.isEmpty());
}

void TMainWindow::openRecentFile(const QString& fileName)
{
    if (m_scan->isRunning())
        return;
    struct stat status {};
    if (::stat(QFile::encodeName(fileName).constData(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        const QString reason = qt_error_string(errno);
        removeRecentFile(*programSettings(), fileName);
        showFileError(tr("%1.\nIt has been removed from the recent files.").arg(loadError(fileName, reason)));
        return;
    }
    // A file that is there but does not load (unreadable, damaged) stays on the list.
    openCatalogue(fileName);
}

void TMainWindow::rememberRecentFile(const QString& fileName)
{
    addRecentFile(*programSettings(), fileName);
}

bool TMainWindow::openCatalogue(const QString& fileName)
{
    if (m_scan->isRunning())
        return false;
    m_lastLoadName = QFileInfo(fileName).absoluteFilePath();  // where the Load dialog starts next
    // The file is read and converted whole before anything is replaced, so a file that fails
    // changes nothing. A folder, a device, a pipe or a socket is refused before it is read: reading
    // a pipe or a device might never end.
    LoadResult result = LoadAll(fileName, LoadSource::RegularFileOnly);
    if (!result) {
        showFileError(result.error);
        return false;
    }
    LoadedCatalogue& loaded = *result.loaded;
    loaded.settings.applyTo(m_settings);
    EditPath->setText(m_settings.ScanPath);
    m_model->replaceCatalogue(std::move(loaded.catalogue));
    resizeColumns();
    setWindowTitle(loadedCaption(m_settings.BaseCaption, loaded.settings));
    setStatusText(tr("Loaded diskory-file (intern format)."));
    rememberRecentFile(fileName);
    noteCatalogueFile(fileName);
    return true;
}

void TMainWindow::openArgument(const QString& argument)
{
    const QFileInfo info(argument);
    if (info.isDir()) {
        // The path field holds the folder as the browse button would give it; nothing is scanned.
        EditPath->setText(QDir::cleanPath(info.absoluteFilePath()));
        return;
    }
    openCatalogue(argument);
}

void TMainWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (!SBtnOpen1->isEnabled() || draggedCatalogue(event->mimeData()).isEmpty() || !acceptAsCopy(event))
        event->ignore();
}

void TMainWindow::dragMoveEvent(QDragMoveEvent* event)
{
    if (!SBtnOpen1->isEnabled() || draggedCatalogue(event->mimeData()).isEmpty() || !acceptAsCopy(event))
        event->ignore();
}

void TMainWindow::dropEvent(QDropEvent* event)
{
    const QString fileName = draggedCatalogue(event->mimeData());
    if (!SBtnOpen1->isEnabled() || fileName.isEmpty() || !acceptAsCopy(event)) {
        event->ignore();
        return;
    }
    // Loaded once the drop is over, so the program the file came from is not kept waiting by
    // the load or by its message box.
    QTimer::singleShot(0, this, [this, fileName] { openCatalogue(fileName); });
}

} // namespace diskory
