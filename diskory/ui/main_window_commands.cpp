// TMainWindow: the commands of the button bar and the browse button.

#include "diskory/ui/main_window.h"

#include "diskory/files/catalogue_file.h"
#include "diskory/files/formats.h"
#include "diskory/files/preview_file.h"
#include "diskory/print/printprev.h"
#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/info.h"
#include "diskory/ui/status_panel.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace diskory {

// ---- Scan and stop ------------------------------------------------------------------------------

void TMainWindow::BtnRunClick()
{
    // Return in the path field calls this method as well as the button, so the test stands here
    // and not only in the button's enabled state.
    if (m_scan->isRunning())
        return;
    const QString path = EditPath->text();
    if (path.isEmpty()) {
        // Nothing to scan: the catalogue and the caption stay as they are.
        setStatusText(tr("Please enter a folder."));
        return;
    }
    // The old list, its caption and its totals go before the worker starts, so the rows of the
    // previous scan are not on show while the next one runs.
    m_model->clear();
    setWindowTitle(m_settings.BaseCaption);
    m_settings.TotalSize = 0;
    m_settings.DirCount = 0;
    setStatusText(searchingText());
    m_panels[1]->setText(QStringLiteral("0"));

    // The path has to be in the settings before scanInputFrom reads them for the worker.
    m_settings.ScanPath = path;
    m_scan->start(scanInputFrom(m_settings));
    setScanRunning(true);
    emit scanStarted();
}

void TMainWindow::BtnStop1Click()
{
    // This only asks the worker to stop. The buttons, the cursor and the model's lock come back in
    // scanDone.
    m_scan->requestStop();
}

// The same panel holds the count through a whole scan: BtnRunClick sets it to 0, this method
// raises it, and scanDone writes the final figure from the result.
void TMainWindow::scanProgress(qint64 dirCount)
{
    m_panels[1]->setText(QString::number(dirCount));
}

void TMainWindow::scanDone()
{
    ScanResult result = m_scan->takeResult();
    // Comes before the test for closing, so that the busy cursor is taken back even when the
    // window is going away, and before replaceCatalogue, so that the model is unlocked when it
    // gets its new rows.
    setScanRunning(false);
    // A closing window drops the result: list, totals and caption stay as they are and
    // scanFinished is not emitted.
    if (m_closing)
        return;
    m_settings.TotalSize = result.TotalSize;
    m_settings.DirCount = result.DirCount;
    // The caption is built from the whole result, so it must be made before the next line moves
    // the rows out of it.
    const QString caption = ScanCaption(m_settings.BaseCaption, result);
    m_model->replaceCatalogue(std::move(result.Rows));
    m_catalogueFile.clear();  // a scanned list has no catalogue file yet
    resizeColumns();
    m_panels[1]->setText(QString::number(result.DirCount));
    setWindowTitle(caption);
    // A failure is reported after the list is filled, so whatever rows the result holds are
    // already in place when the message appears.
    if (!m_scan->failure().isEmpty())
        showFileError(tr("The scan of %1 failed: %2").arg(result.Path, m_scan->failure()));
    emit scanFinished();
}

// Calls must come in pairs, true and then false, because the override cursor is a stack: a second
// true without its false would leave the busy cursor on. Disabling Open, Save or Print here also
// turns off its key, since eventFilter sees the change of state and calls syncKey.
void TMainWindow::setScanRunning(bool running)
{
    // While the worker fills its own catalogue nothing may change the list or read it for output;
    // Stop, Options, About, Help and Exit stay available.
    for (QWidget* control : std::initializer_list<QWidget*>{
             SBtnStart1, SBtnOpen1, SBtnSave1, SBtnPreview1, SBtnPrint1, SBtnInsert1, SBtnDelete1})
        control->setEnabled(!running);
    m_model->setLocked(running);
    ListView1->header()->setSectionsClickable(!running);
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    updateEscapeKey();
    emit scanRunningChanged(running);
}

// ---- Browse, print, about, help, exit -----------------------------------------------------------

void TMainWindow::BtnBrowseClick()
{
    // The dialog starts in the first of these that is a folder now: the field's text, the last
    // folder chosen here, the root. With a deleted /data/old in the field and an existing /mnt/cd
    // chosen before, it starts in /mnt/cd.
    const QString current = EditPath->text();
    QString start = QDir::rootPath();
    if (QFileInfo(current).isDir())
        start = current;
    else if (!m_lastChosenFolder.isEmpty() && QFileInfo(m_lastChosenFolder).isDir())
        start = m_lastChosenFolder;
    if (const auto folder = m_prompter->chooseFolder(this, tr("Please choose a folder!"),
                                                     start)) {
        m_lastChosenFolder = *folder;
        // Setting the text fires textChanged, which copies the folder to m_settings.ScanPath. No
        // scan starts until Start or Return.
        EditPath->setText(*folder);
    }
}

void TMainWindow::BtnPrintClick()
{
    if (m_scan->isRunning() || m_dialogs.printPrev == nullptr)
        return;
    // The dialog is handed the addresses of the live catalogue and settings, so the source is set
    // again before each exec.
    m_dialogs.printPrev->setSource(&m_model->catalogue(), &m_settings);
    m_dialogs.printPrev->exec();
}

void TMainWindow::BtnInfoClick()
{
    if (m_dialogs.info != nullptr)
        m_dialogs.info->exec();
}

void TMainWindow::BtnHelp1Click()
{
    const QString page = helpPagePath();
    // Checked first, so that a missing page gives a message naming the path. F1 in the list comes
    // here too.
    if (!QFileInfo::exists(page)) {
        showFileError(tr("The help page %1 cannot be opened: it does not exist.")
                          .arg(QDir::toNativeSeparators(page)));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void TMainWindow::BtnExitClick()
{
    // Goes through the window's close event, as closing it by its frame does.
    close();
}

void TMainWindow::showFileError(const QString& text)
{
    m_prompter->showError(this, QCoreApplication::applicationName(), text);
}

// ---- Load, save, preview ------------------------------------------------------------------------

void TMainWindow::BtnLoadClick()
{
    if (m_scan->isRunning())
        return;
    FileRequest request;
    request.mode = FileRequest::Mode::Open;
    request.title = tr("Load File");
    request.filters = {tr("DISKORY-file (*.dkx)")};
    request.suffixes = {QStringLiteral("dkx")};
    request.fileName = m_lastLoadName;
    // BtnSaveClick uses the same folder, so a load starts where the last save went, and the other
    // way round.
    request.folder = m_lastFileFolder;
    const auto choice = m_prompter->chooseFile(this, request);
    if (!choice)
        return;
    // Stored before the file is opened, so the folder is remembered whether or not the load
    // succeeds.
    m_lastFileFolder = QFileInfo(choice->fileName).absolutePath();
    openCatalogue(choice->fileName);
}

namespace {

// The save dialog's filters and status texts of kSaveFileTypes, for the translations: tr() finds
// them by their English text.
[[maybe_unused]] constexpr const char* kSaveFileTypeTexts[] = {
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "HTML-File (*.htm *.html)"),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "Saved as html-file."),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "Text (*.txt)"),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "Saved as text-file."),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "DISKORY-File (*.dkx)"),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "Saved as diskory-file (intern format)."),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "CSV (*.csv)"),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "Saved as csv-file."),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "JSON (*.json)"),
    QT_TRANSLATE_NOOP("diskory::TMainWindow", "Saved as json-file."),
};

} // namespace

void TMainWindow::BtnSaveClick()
{
    if (m_scan->isRunning())
        return;
    setStatusText(tr("Saving ..."));
    FileRequest request;
    request.mode = FileRequest::Mode::Save;
    request.title = tr("Save File");
    // Filters and suffixes are added in step and in the table's order, because the chosen
    // filterIndex is used below to find the type in that table.
    for (const SaveFileType& type : kSaveFileTypes) {
        request.filters.append(tr(type.filter.toUtf8().constData()));
        request.suffixes.append(type.suffix.toString());
    }
    request.filterIndex = m_lastSaveType;
    request.fileName = m_lastSaveName.isEmpty() ? QStringLiteral("content") : m_lastSaveName;
    request.folder = m_lastFileFolder;
    const auto choice = m_prompter->chooseFile(this, request);
    if (!choice)
        return;  // the status line keeps "Saving ..."
    // Name, type and folder are kept before writing, so after a failed save the dialog offers the
    // same choice again.
    m_lastSaveName = choice->fileName;
    m_lastSaveType = choice->filterIndex;
    m_lastFileFolder = QFileInfo(choice->fileName).absolutePath();

    // The chosen type alone picks the writer; the name's extension plays no part.
    const SaveFileType& type = saveFileTypeAt(choice->filterIndex);
    if (const std::optional<QString> error =
            saveInFormat(type.format, choice->fileName, m_model->catalogue(), m_settings)) {
        showFileError(*error);
        return;
    }
    setStatusText(tr(type.savedText.toUtf8().constData()));
    // Only this format can be picked again in BtnLoadClick, so an HTML, text, CSV or JSON export
    // does not enter the recent files or count as the list's saved catalogue.
    if (type.format == FileFormat::Catalogue) {
        rememberRecentFile(choice->fileName);
        noteSavedCatalogue(choice->fileName);
    }
}

void TMainWindow::BtnPreviewClick()
{
    if (m_scan->isRunning())
        return;
    // The preview is a real file written from the current rows and settings, and it must be
    // complete before its name goes to the desktop. On failure the result tests false and carries
    // the message.
    const PreviewResult page = writePreviewPage(m_model->catalogue(), m_settings);
    if (!page) {
        showFileError(page.error);
        return;
    }
    if (m_model->catalogue().empty())
        setStatusText(tr("Saved as html-file."));
    // Handed to the desktop's opener as a file URL: no shell sees the name. When nothing opens
    // it, the preview stays silent.
    QDesktopServices::openUrl(QUrl::fromLocalFile(page.fileName));
}

} // namespace diskory
