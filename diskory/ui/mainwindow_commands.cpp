// TMainWindow: the commands of the button bar and the browse button.

#include "diskory/ui/mainwindow.h"

#include "diskory/core/sizetext.h"
#include "diskory/print/printprev.h"
#include "diskory/ui/cataloguemodel.h"
#include "diskory/ui/info.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeView>
#include <QUrl>

namespace diskory {

namespace {

// With base "X", folder "/a/" and a size text of S, this gives "X [/a/ (S)]".
QString scanCaption(const QString& base, const QString& folder, std::int64_t total)
{
    return base + QStringLiteral(" [") + folder + QStringLiteral(" (") + SizeText(total)
           + QStringLiteral(")]");
}

} // namespace

// ---- Scan and stop ------------------------------------------------------------------------------

void TMainWindow::BtnRunClick()
{
    if (m_scan->isRunning())
        return;
    const QString path = EditPath->text();
    if (path.isEmpty()) {
        // Nothing to scan: the catalogue and the caption stay as they are.
        setStatusText(QStringLiteral("Please enter a folder."));
        return;
    }
    // The old list goes before the scan starts and before setScanRunning locks the model.
    m_model->clear();
    setWindowTitle(m_settings.BaseCaption);
    // The caption's folder ends in one added slash at most: "/a" and "/a/" both give "/a/", and
    // "/" stays as it is. It is kept in a member because the path field can still be edited before
    // scanDone builds the caption.
    m_scanFolder = path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
    m_settings.TotalSize = 0;
    m_settings.DirCount = 0;
    setStatusText(searchingText());
    m_panels[1]->setText(QStringLiteral("0"));

    // The request holds copies of the settings, so a change made in the options dialog during the
    // scan counts for the next scan only.
    ScanRequest request;
    request.ScanPath = path;
    request.OnlyDirectories = m_settings.OnlyDirectories;
    request.Wildcard = m_settings.Wildcard;
    request.SearchDepth = m_settings.SearchDepth;
    m_scan->start(std::move(request));
    setScanRunning(true);
    emit scanStarted();
}

// Only asks the scan to stop. The controls, the cursor and the lock stay as they are until
// scanDone runs.
void TMainWindow::BtnStop1Click()
{
    m_scan->requestStop();
}

void TMainWindow::scanProgress(qint64 dirCount)
{
    m_panels[1]->setText(QString::number(dirCount));
}

// Order matters: the running state is ended before the check for closing, so the busy cursor is
// taken back even when the window is going away. It also unlocks the model before the new
// catalogue is put in.
void TMainWindow::scanDone()
{
    ScanOutcome outcome = m_scan->takeOutcome();
    setScanRunning(false);
    if (m_closing)
        return;
    m_settings.TotalSize = outcome.TotalSize;
    m_settings.DirCount = outcome.DirCount;
    // Only the catalogue is moved out; the two totals in the outcome are still read below.
    m_model->replaceCatalogue(std::move(outcome.catalogue));
    resizeColumns();
    m_panels[1]->setText(QString::number(outcome.DirCount));
    setWindowTitle(scanCaption(m_settings.BaseCaption, m_scanFolder, outcome.TotalSize));
    emit scanFinished();
}

void TMainWindow::setScanRunning(bool running)
{
    // While the worker fills its own catalogue nothing may change the list or read it for output;
    // Stop, Options, About, Help and Exit stay available.
    for (QWidget* control : std::initializer_list<QWidget*>{
             SBtnStart1, SBtnOpen1, SBtnSave1, SBtnPreview1, SBtnPrint1, SBtnInsert1, SBtnDelete1})
        control->setEnabled(!running);
    m_model->setLocked(running);
    ListView1->header()->setSectionsClickable(!running);
    // Qt keeps override cursors on a stack, so each call with true needs exactly one with false,
    // or the busy cursor stays.
    if (running)
        QApplication::setOverrideCursor(Qt::BusyCursor);
    else
        QApplication::restoreOverrideCursor();
    // Sent last, so that receivers find the controls and the model already switched.
    emit scanRunningChanged(running);
}

// ---- Browse, print, about, help, exit -----------------------------------------------------------

void TMainWindow::BtnBrowseClick()
{
    const QString current = EditPath->text();
    // An empty field, a file or a folder that is gone starts the dialog at the root.
    const QString start = QFileInfo(current).isDir() ? current : QDir::rootPath();
    if (const auto folder = m_prompter->chooseFolder(this, QStringLiteral("Please choose a folder!"),
                                                     start))
        EditPath->setText(*folder);
}

void TMainWindow::BtnPrintClick()
{
    if (m_scan->isRunning() || m_dialogs.printPrev == nullptr)
        return;
    // The preview gets pointers to the window's own catalogue and settings, not copies; exec()
    // then holds this command until the preview closes.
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
    // Checked before the page is handed to the desktop, so that a missing file gives a message
    // naming its path.
    const QString page = helpPagePath();
    if (!QFileInfo::exists(page)) {
        showFileError(QStringLiteral("The help page %1 cannot be opened: it does not exist.")
                          .arg(QDir::toNativeSeparators(page)));
        return;
    }
    QDesktopServices::openUrl(QUrl::fromLocalFile(page));
}

void TMainWindow::BtnExitClick()
{
    close();
}

void TMainWindow::showFileError(const QString& text)
{
    m_prompter->showError(this, QCoreApplication::applicationName(), text);
}

// ---- Load, save, preview ------------------------------------------------------------------------

void TMainWindow::BtnLoadClick()
{
}

void TMainWindow::BtnSaveClick()
{
}

void TMainWindow::BtnPreviewClick()
{
}

} // namespace diskory
