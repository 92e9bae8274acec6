// TMainWindow: building the controls (button bar, path strip, list, status bar).

#include "diskory/ui/main_window.h"

#include "diskory/ui/catalogue_model.h"
#include "diskory/ui/icons.h"
#include "diskory/ui/status_panel.h"

#include <QAction>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyleOption>
#include <QToolButton>
#include <QTreeView>

namespace diskory {

namespace {

// The strip under the button bar, marked by an etched line along its top.
class PathStrip final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawLine(0, 0, width(), 0);
        painter.setPen(palette().color(QPalette::Light));
        painter.drawLine(0, 1, width(), 1);
    }
};

struct BarButton {
    QToolButton* TMainWindow::*member;
    const char* name;
    int left;
    const char* icon;
    const char* hint;
    void (TMainWindow::*command)();
    // The window's key for the command, in QKeySequence's portable form; nullptr for none.
    const char* key;
};

// The hint with the command's key after it, as the button's tooltip shows it.
QString withKey(const QString& hint, const QString& key)
{
    return key.isEmpty() ? hint : QStringLiteral("%1 (%2)").arg(hint, key);
}

constexpr int kButtonTop = 3;
constexpr int kButtonSize = 30;
constexpr int kPictureSize = 23;

} // namespace

void TMainWindow::buildButtonBar(QWidget* bar)
{
    // Left edges in pixels: the wider gaps after Stop, Save, Insert, Options and Help make the six
    // groups scan, files, editing, output and options, information, Exit, and Find in the library.
    static constexpr BarButton kBarButtons[] = {
        {&TMainWindow::SBtnStart1, "SBtnStart1", 8, "start", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Start the process."), &TMainWindow::BtnRunClick, nullptr},
        {&TMainWindow::SBtnStop1, "SBtnStop1", 40, "stop", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Stop the process."), &TMainWindow::BtnStop1Click, "Esc"},
        {&TMainWindow::SBtnOpen1, "SBtnOpen1", 80, "open", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Load a diskory-file."), &TMainWindow::BtnLoadClick, "Ctrl+O"},
        {&TMainWindow::SBtnSave1, "SBtnSave1", 112, "save", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Save the result."), &TMainWindow::BtnSaveClick, "Ctrl+S"},
        {&TMainWindow::SBtnDelete1, "SBtnDelete1", 152, "delete", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Delete items from the list."), &TMainWindow::BtnDeleteClick, nullptr},
        {&TMainWindow::SBtnInsert1, "SBtnInsert1", 184, "insert", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Insert an item to the list."), &TMainWindow::BtnInsertClick, nullptr},
        {&TMainWindow::SBtnPrint1, "SBtnPrint1", 224, "print", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Prints a cd-cover."), &TMainWindow::BtnPrintClick, "Ctrl+P"},
        {&TMainWindow::SBtnPreview1, "SBtnPreview1", 256, "preview", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Preview (html)."), &TMainWindow::BtnPreviewClick, nullptr},
        {&TMainWindow::SBtnOptions1, "SBtnOptions1", 288, "options", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Options."), &TMainWindow::BtnOptionClick, "Ctrl+,"},
        {&TMainWindow::SBtnAbout1, "SBtnAbout1", 328, "about", QT_TRANSLATE_NOOP("diskory::TMainWindow", "About this programm."), &TMainWindow::BtnInfoClick, nullptr},
        {&TMainWindow::SBtnHelp1, "SBtnHelp1", 360, "help", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Help."), &TMainWindow::BtnHelp1Click, "F1"},
        {&TMainWindow::SBtnExit1, "SBtnExit1", 408, "exit", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Exit."), &TMainWindow::BtnExitClick, "Ctrl+Q"},
        {&TMainWindow::SBtnFind1, "SBtnFind1", 448, "find", QT_TRANSLATE_NOOP("diskory::TMainWindow", "Find in the library."), &TMainWindow::BtnFindClick, "Ctrl+Shift+F"},
    };
    for (const BarButton& entry : kBarButtons) {
        auto* button = new QToolButton(bar);
        button->setObjectName(QLatin1String(entry.name));
        button->setAutoRaise(true);  // flat until the mouse is over it
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(entry.left, kButtonTop, kButtonSize, kButtonSize);
        button->setIcon(namedIcon(QLatin1String(entry.icon)));
        button->setIconSize(QSize(kPictureSize, kPictureSize));
        const QString hint = tr(entry.hint);
        button->setStatusTip(hint);  // the hint panel shows the hint alone
        button->setAccessibleName(hint);
        // A double click arrives as two clicks, so it runs the command twice.
        connect(button, &QToolButton::clicked, this, entry.command);
        this->*entry.member = button;

        QString keyText;
        if (entry.key != nullptr) {
            // The key works wherever the focus is in the window, but not behind a modal dialog.
            auto* key = new QAction(this);
            key->setShortcut(QKeySequence(QLatin1String(entry.key), QKeySequence::PortableText));
            key->setShortcutContext(Qt::WindowShortcut);
            connect(key, &QAction::triggered, this, button == SBtnStop1 ? &TMainWindow::escapeKey : entry.command);
            addAction(key);
            keyText = key->shortcut().toString(QKeySequence::NativeText);
            if (button == SBtnStop1) {
                key->setEnabled(false);  // until a scan runs
                m_stopKey = key;
            } else {
                m_buttonKeys.insert(button, key);
                button->installEventFilter(this);  // follows the button's enabled state
            }
        }
        button->setToolTip(withKey(hint, keyText));
    }
    // Start has no key of the window: Return starts a scan from the path field only (elsewhere
    // Return belongs to the list).
    SBtnStart1->setToolTip(withKey(SBtnStart1->statusTip(), tr("Return in the path field")));
    // The list's own keys, which act only when the list has the focus.
    for (auto [button, listKey] : {std::pair{SBtnDelete1, Qt::Key_Delete}, std::pair{SBtnInsert1, Qt::Key_Insert}})
        button->setToolTip(withKey(button->statusTip(), QKeySequence(listKey).toString(QKeySequence::NativeText)));
}

void TMainWindow::syncKey(QObject* button)
{
    const bool enabled = static_cast<QWidget*>(button)->isEnabled();
    for (QAction* key : m_buttonKeys.values(button))
        key->setEnabled(enabled);
}

QWidget* TMainWindow::buildPathStrip(QWidget* parent)
{
    auto* strip = new PathStrip(parent);
    strip->setObjectName(QStringLiteral("PathStrip"));
    strip->setFixedHeight(33);
    EditPath = new QLineEdit(strip);
    EditPath->setObjectName(QStringLiteral("EditPath"));
    EditPath->setGeometry(8, 8, 217, 21);
    EditPath->setText(QStringLiteral("/"));
    const QString pathHint = tr("That's the path the index will be created from.");
    EditPath->setToolTip(pathHint);
    EditPath->setStatusTip(pathHint);
    connect(EditPath, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.ScanPath = text; });
    // Return (or Enter) in the path field starts the scan, as Start does, when Start is enabled.
    connect(EditPath, &QLineEdit::returnPressed, this, [this] {
        if (SBtnStart1->isEnabled())
            BtnRunClick();
    });

    Button1 = new QPushButton(QStringLiteral("..."), strip);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(232, 8, 25, 21);
    const QString browseHint = tr("Browse for a folder.");
    Button1->setToolTip(browseHint);
    Button1->setStatusTip(browseHint);
    Button1->setAccessibleName(browseHint);
    connect(Button1, &QPushButton::clicked, this, &TMainWindow::BtnBrowseClick);
    return strip;
}

void TMainWindow::buildList()
{
    ListView1 = new QTreeView(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setModel(m_model);
    ListView1->setRootIsDecorated(false);
    ListView1->setItemsExpandable(false);
    ListView1->setUniformRowHeights(true);  // a million rows scroll without measuring each
    ListView1->setAllColumnsShowFocus(true);
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setIconSize(QSize(16, 16));
    ListView1->header()->setStretchLastSection(false);
    ListView1->header()->setSectionsMovable(false);
    ListView1->header()->setSectionsClickable(true);
    // Shown in the status bar only, not as a tooltip.
    ListView1->setStatusTip(tr("Here you can edit, delete, insert and move items."));

    // The selection stays as visible when the list loses the focus as when it has it.
    QPalette palette = ListView1->palette();
    for (const auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    ListView1->setPalette(palette);
    resizeColumns();
}

void TMainWindow::resizeColumns()
{
    // Sized to the contents of the rows in view (the header samples a bounded number of rows, so
    // this stays quick with a million of them), never narrower than the column's title.
    QHeaderView* header = ListView1->header();
    for (int column = 0; column < CatalogueModel::ColumnCount; ++column)
        ListView1->resizeColumnToContents(column);
    header->setMinimumSectionSize(40);
}

void TMainWindow::buildStatusBar()
{
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFixedHeight(19);
    const std::array<QString, 3> initial = {
        tr("Ok"), QStringLiteral("0"),
        tr("Move the mouse over a button to get a short help.")};
    const std::array<int, 3> widths = {160, 35, 0};
    for (std::size_t i = 0; i < m_panels.size(); ++i) {
        auto* panel = new StatusPanel(initial[i], StatusBar1);
        panel->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        panel->setContentsMargins(2, 0, 2, 0);
        if (widths[i] > 0) {
            panel->setFixedWidth(widths[i]);
            StatusBar1->addWidget(panel);
        } else {
            panel->setMinimumWidth(1);  // a long hint is elided, never widens the window
            StatusBar1->addWidget(panel, 1);
        }
        m_panels[i] = panel;
    }
    setStatusBar(StatusBar1);
}

} // namespace diskory
