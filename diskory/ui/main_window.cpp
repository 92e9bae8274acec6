#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/icons.h"
#include "diskory/ui/status_panel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace diskory {

namespace {

constexpr int kStartLeft = 17;
constexpr int kStartTop = 170;
constexpr int kStartOuterWidth = 503;   // outer sizes, frame included
constexpr int kStartOuterHeight = 385;
constexpr int kMinimumWidth = 500;
constexpr int kMinimumHeight = 150;

} // namespace

QString TMainWindow::startCaption()
{
    return QStringLiteral("Diskory 1.0\u00df20");
}

TMainWindow::TMainWindow(QWidget* parent, std::unique_ptr<Prompter> prompter, ScanFunction scan)
    : QMainWindow(parent),
      m_model(new CatalogueModel(this)),
      m_prompter(prompter ? std::move(prompter) : std::make_unique<DialogPrompter>()),
      m_scan(new ScanRunner(scan ? std::move(scan) : defaultScanFunction(), this))
{
    initUiResources();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(startCaption());
    setWindowIcon(namedIcon(QStringLiteral("diskory")));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Until the window manager tells the frame's size, the outer size is the client size.
    move(kStartLeft, kStartTop);
    resize(kStartOuterWidth, kStartOuterHeight);
    setMinimumSize(kMinimumWidth, kMinimumHeight);

    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(central);
    bar->setObjectName(QStringLiteral("ButtonBar"));
    bar->setFixedHeight(40);
    buildButtonBar(bar);
    column->addWidget(bar);
    column->addWidget(buildPathStrip(central));
    buildList();
    column->addWidget(buildFilterBar(central));
    ListView1->setParent(central);
    column->addWidget(ListView1, 1);
    column->addWidget(buildComparePanel(central));
    setCentralWidget(central);
    buildStatusBar();
    bindListEvents();
    bindFileOpening();
    bindLibrary();

    connect(m_scan, &ScanRunner::progress, this, &TMainWindow::scanProgress);
    connect(m_scan, &ScanRunner::finished, this, &TMainWindow::scanDone);

    FormCreate();
}

TMainWindow::~TMainWindow()
{
    // The worker must not outlive the settings and the model it was started from.
    m_scan->abandon();
    // A caption editor still open commits its text while the window's base class closes it;
    // by then this class is gone, so the model no longer reaches it.
    disconnect(m_model, nullptr, this, nullptr);
}

void TMainWindow::FormCreate()
{
    // The hint display is event() below, fed by the status tips of the controls.
    m_settings.Colours = ColourSet{};
    m_settings.BaseCaption = windowTitle();
    m_settings.ScanPath = EditPath->text();
}

void TMainWindow::setDialogs(const DiskoryDialogs& dialogs)
{
    m_dialogs = dialogs;
}

bool TMainWindow::scanRunning() const noexcept
{
    return m_scan->isRunning();
}

QString TMainWindow::panelText(int panel) const
{
    if (panel < 0 || panel >= static_cast<int>(m_panels.size()))
        return {};
    return m_panels[static_cast<std::size_t>(panel)]->text();
}

void TMainWindow::setStatusText(const QString& text)
{
    // The panel keeps its width: a long message is elided there and shows whole on hover.
    m_panels[0]->setText(text);
}

void TMainWindow::setHint(const QString& hint)
{
    m_panels[2]->setText(hint);
}

bool TMainWindow::event(QEvent* event)
{
    if (event->type() == QEvent::StatusTip) {
        // The hint of the control under the mouse, or of its nearest enclosing control that has
        // one. Qt sends an empty tip when the mouse leaves a control with a hint; the control it
        // moved onto may still sit inside one that has a hint of its own.
        QString tip = static_cast<QStatusTipEvent*>(event)->tip();
        if (tip.isEmpty()) {
            for (QWidget* w = QApplication::widgetAt(QCursor::pos()); w != nullptr && w != this;
                 w = w->parentWidget()) {
                if (!w->statusTip().isEmpty()) {
                    tip = w->statusTip();
                    break;
                }
            }
        }
        setHint(tip);
        return true;
    }
    // A window manager may frame the window some time after it is shown.
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && !m_outerSizesApplied
        && isVisible()) {
        const bool handled = QMainWindow::event(event);
        applyOuterSizes();
        return handled;
    }
    return QMainWindow::event(event);
}

void TMainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    m_closing = false;
    if (!m_outerSizesApplied)
        QTimer::singleShot(0, this, &TMainWindow::applyOuterSizes);
}

void TMainWindow::applyOuterSizes()
{
    // The starting sizes include the window frame, which is known only once the window manager
    // has framed the window. Without a frame (no window manager) client and outer sizes agree.
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    const int frameWidth = outer.width() - inner.width();
    const int frameHeight = outer.height() - inner.height();
    if (frameWidth <= 0 && frameHeight <= 0)
        return;
    m_outerSizesApplied = true;
    setMinimumSize(kMinimumWidth - frameWidth, kMinimumHeight - frameHeight);
    if (inner.width() == kStartOuterWidth && inner.height() == kStartOuterHeight)
        resize(kStartOuterWidth - frameWidth, kStartOuterHeight - frameHeight);
}

void TMainWindow::closeEvent(QCloseEvent* event)
{
    // Exit during a scan ends the scan first: the worker is stopped and waited for, and its
    // result is dropped.
    m_closing = true;
    if (m_scan->isRunning()) {
        m_scan->abandon();
        setScanRunning(false);
    }
    QMainWindow::closeEvent(event);
}

QString TMainWindow::helpPagePath()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const QStringList candidates = {
        programFolder + QStringLiteral("/diskory-help.html"),
        programFolder + QStringLiteral("/../share/doc/diskory/diskory-help.html"),
        programFolder + QStringLiteral("/../diskory-help.html"),  // test programs of the build tree
    };
    for (const QString& candidate : candidates) {
        if (QFileInfo::exists(candidate))
            return QDir::cleanPath(candidate);
    }
    return QDir::cleanPath(candidates.constFirst());
}

} // namespace diskory
