#include "vardel/ui/vardeldlg.h"

#include "vardel/ui/about.h"
#include "vardel/ui/app_icon.h"
#include "vardel/ui/dialog_units.h"
#include "vardel/ui/listing_runner.h"
#include "vardel/ui/number_field.h"
#include "vardel/ui/prime_rows.h"
#include "vardel/ui/prompter.h"
#include "vardel/ui/results_list.h"
#include "vardel/ui/results_save.h"

#include "vardel/engine/listing.h"
#include "vardel/engine/prime_store.h"
#include "vardel/engine/test_number.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <utility>

namespace vardel {

namespace {

QString refusedText() { return QCoreApplication::translate("vardel::CVardelDlg", "Please enter a positive integer."); }
QString tooSmallText() { return QCoreApplication::translate("vardel::CVardelDlg", "Please input an integer > 1"); }

// The wait cursor for the span of one command.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CVardelDlg::CVardelDlg(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_prompter(std::make_unique<DialogPrompter>()),
      m_clock([] { return QDateTime::currentDateTime(); }),
      m_runner(new ListingRunner(this)),
      m_saver(new ResultsSaver(this))
{
    setWindowTitle(tr("Vardel"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    setFont(font);
    const DialogUnits dlu(font);
    setFixedSize(dlu.size(225, 143));

    auto button = [&](const char* name, const QString& text, QRect place) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(place);
        return b;
    };

    // Controls in tab order.
    m_edNumber = new NumberEdit(this);
    m_edNumber->setObjectName(QStringLiteral("number"));
    m_edNumber->setGeometry(dlu.rect(39, 7, 119, 14));
    m_btGenerate = button("generate", tr("&Generate"), dlu.rect(168, 7, 50, 14));
    m_btPrime = button("prime", tr("&Prime?"), dlu.rect(168, 23, 50, 14));
    m_btClear = button("clear", tr("C&lear"), dlu.rect(168, 39, 50, 14));
    m_btSave = button("save", tr("&Save"), dlu.rect(168, 55, 50, 14));
    m_btExit = button("exit", tr("E&xit"), dlu.rect(168, 87, 50, 14));
    m_btCancel = button("cancel", tr("&Cancel"), dlu.rect(168, 122, 50, 14));

    m_pcProgress = new QProgressBar(this);
    m_pcProgress->setObjectName(QStringLiteral("progress"));
    m_pcProgress->setGeometry(dlu.rect(7, 122, 151, 14));
    m_pcProgress->setTextVisible(false);
    // A plain bar of separate blocks.
    m_pcProgress->setStyleSheet(QStringLiteral(
        "QProgressBar { border: 1px solid palette(mid); background: palette(base); padding: 1px; }"
        "QProgressBar::chunk { background: palette(highlight); width: 6px; margin-right: 2px; }"));
    m_pcProgress->setRange(0, ListingRunner::kProgressSteps);
    m_pcProgress->setValue(0);

    m_stInput = new QLabel(tr("Input"), this);
    m_stInput->setGeometry(dlu.rect(7, 10, 27, 8));
    m_stInput->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Screen readers name the field after its label.
    m_stInput->setBuddy(m_edNumber);

    // The group box is only a frame: it lies below the list so that the list gets the mouse.
    m_gbResults = new QGroupBox(tr("Results"), this);
    m_gbResults->setGeometry(dlu.rect(7, 24, 151, 92));

    m_lbResults = new ResultsList(this);
    m_lbResults->setObjectName(QStringLiteral("results"));
    m_lbResults->setGeometry(dlu.rect(13, 34, 139, 66));
    m_lbResults->setAccessibleName(tr("Results"));

    m_stCount = new QLabel(QStringLiteral("0"), this);
    m_stCount->setObjectName(QStringLiteral("count"));
    m_stCount->setGeometry(dlu.rect(61, 102, 91, 11));
    m_stCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_stCount->setFrameStyle(QFrame::Panel | QFrame::Sunken);

    m_btAbout = button("about", tr("&About"), dlu.rect(168, 71, 50, 14));

    m_gbResults->lower();
    m_edNumber->setInputMethodHints(Qt::ImhDigitsOnly);
    for (QWidget* w : {static_cast<QWidget*>(m_stInput), static_cast<QWidget*>(m_gbResults),
                       static_cast<QWidget*>(m_stCount), static_cast<QWidget*>(m_pcProgress)})
        w->setFocusPolicy(Qt::NoFocus);
    QWidget* order[] = {m_edNumber, m_btGenerate, m_btPrime, m_btClear, m_btSave,
                        m_btExit,   m_btCancel,   m_btAbout};
    for (std::size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    m_btGenerate->setDefault(true);

    connect(m_btGenerate, &QPushButton::clicked, this, &CVardelDlg::OnGenerate);
    connect(m_btPrime, &QPushButton::clicked, this, &CVardelDlg::OnPrime);
    connect(m_btClear, &QPushButton::clicked, this, &CVardelDlg::OnClear);
    connect(m_btSave, &QPushButton::clicked, this, &CVardelDlg::OnSave);
    connect(m_btExit, &QPushButton::clicked, this, &CVardelDlg::accept);
    connect(m_btCancel, &QPushButton::clicked, this, &CVardelDlg::OnCancel);
    connect(m_btAbout, &QPushButton::clicked, this, &CVardelDlg::OnAbout);
    connect(m_lbResults, &ResultsList::selectionChanged, this, &CVardelDlg::OnSelchangeResults);
    connect(m_runner, &ListingRunner::progress, this, &CVardelDlg::runProgress);
    connect(m_runner, &ListingRunner::completed, this, &CVardelDlg::runCompleted);
    connect(m_runner, &ListingRunner::outOfMemory, this, &CVardelDlg::runOutOfMemory);
    connect(m_saver, &ResultsSaver::progress, m_pcProgress, &QProgressBar::setValue);
    connect(m_saver, &ResultsSaver::finished, this, &CVardelDlg::saveFinished);

    // Start-up: the field shows the number, the window gets its icon, the buttons are set for an
    // idle dialog, and the focus is in the field with its text selected.
    DoDataExchange();
    m_hIcon = appIcon();
    setWindowIcon(m_hIcon);
    EnableControls(true);
    m_edNumber->setFocus(Qt::TabFocusReason);
    m_edNumber->selectAll();
}

CVardelDlg::~CVardelDlg()
{
    if (m_saver->busy())
        QApplication::restoreOverrideCursor();
    // Stopped while this dialog still exists, and silently.
    delete std::exchange(m_saver, nullptr);
}

void CVardelDlg::setPrompter(std::unique_ptr<Prompter> prompter)
{
    m_prompter = std::move(prompter);
}

void CVardelDlg::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

void CVardelDlg::DoDataExchange()
{
    m_edNumber->setText(QString::number(m_nNumber));
}

bool CVardelDlg::readField()
{
    const std::optional<std::uint32_t> value = readFieldText(m_edNumber->text());
    if (!value) {
        message(refusedText());
        m_edNumber->setFocus(Qt::OtherFocusReason);
        m_edNumber->selectAll();
        return false;
    }
    m_nNumber = *value;
    return true;
}

void CVardelDlg::message(const QString& text)
{
    m_prompter->message(this, QMessageBox::Warning, text);
}

void CVardelDlg::EnableControls(bool idle)
{
    // A button that loses its enabled state would pass the focus down the tab order to About,
    // where Enter would open the About box; the field keeps Enter meaning Generate.
    QWidget* focused = focusWidget();
    const bool focusLeaves = (!idle && (focused == m_btGenerate || focused == m_btPrime || focused == m_btClear
                                        || focused == m_btExit))
        || focused == m_btSave || (idle && focused == m_btCancel);
    if (focusLeaves)
        m_edNumber->setFocus(Qt::OtherFocusReason);
    m_btGenerate->setEnabled(idle);
    m_btPrime->setEnabled(idle);
    m_btClear->setEnabled(idle);
    m_btSave->setEnabled(false);
    m_btExit->setEnabled(idle);
    m_btCancel->setEnabled(!idle);
}

void CVardelDlg::OnGenerate()
{
    if (!readField())
        return;
    if (m_nNumber < 2) {
        message(tooSmallText());
        return;
    }
    // The run's first steps happen here rather than on the worker, so that a second click, or a
    // command that would change the number, cannot slip in before the run has begun.
    EnableControls(false);
    m_store.reset();
    m_lbResults->clear();
    m_pcProgress->setValue(0);
    m_stCount->setText(QStringLiteral("0"));
    m_runner->start(m_nNumber);
}

void CVardelDlg::runProgress(int steps)
{
    m_pcProgress->setValue(steps);
}

void CVardelDlg::runCompleted(std::shared_ptr<const PrimeStore> store)
{
    m_store = store;
    m_lbResults->setRows(std::make_shared<PrimeRows>(std::move(store)));
    m_pcProgress->setValue(0);
    m_stCount->setText(QString::number(m_lbResults->count()));
    EnableControls(true);
    m_btSave->setEnabled(true);
}

void CVardelDlg::runOutOfMemory(std::uint32_t bound)
{
    m_pcProgress->setValue(0);
    EnableControls(true);
    message(tr("Not enough memory to list the primes below %1.").arg(bound));
}

void CVardelDlg::OnPrime()
{
    if (!readField())
        return;
    if (m_nNumber < 2) {
        message(tooSmallText());
        return;
    }
    const WaitCursor wait;
    OnClear();
    m_lbResults->setRows(std::make_shared<StringRows>(
        QStringList{QString::fromStdString(TestNumber(m_nNumber))}));
}

void CVardelDlg::OnClear()
{
    m_store.reset();
    m_lbResults->clear();
    m_pcProgress->setValue(0);
    m_stCount->setText(QStringLiteral("0"));
    m_edNumber->setText(QStringLiteral("0"));
    m_btSave->setEnabled(false);
}

void CVardelDlg::OnCancel()
{
    if (m_saver->busy()) {
        // Too late only while the file is being put in place; the save then ends by itself.
        (void)m_saver->cancel();
        return;
    }
    m_runner->cancel();
    OnClear();
    EnableControls(true);
}

void CVardelDlg::accept()
{
    if (readField())
        QDialog::accept();
}

void CVardelDlg::OnSelchangeResults()
{
    const qsizetype count = m_lbResults->count();
    const qsizetype row = m_lbResults->currentRow();
    m_stCount->setText(row < 0 ? QString::number(count)
                               : tr("%1 of %2").arg(row + 1).arg(count));
}

void CVardelDlg::OnAbout()
{
    m_prompter->about(this, aboutText());
}

void CVardelDlg::OnSave()
{
    if (!m_store || m_saver->busy())
        return;
    // The wait cursor comes after the Save As dialog, which must show the normal one.
    const std::optional<QString> chosen = m_prompter->saveFileName(this);
    if (!chosen)
        return;
    const QString path = *chosen;
    std::shared_ptr<ResultsFileSave> save;
    std::tm when{};
    {
        const WaitCursor wait;
        if (!canOpenForWriting(path)) {
            message(tr("Failed to open ") + path);
            return;
        }
        // The file is opened before the field is read: a file that cannot be had is the only
        // message. A pipe without a reader is refused rather than waited for.
        save = std::make_shared<ResultsFileSave>(QFile::encodeName(path).toStdString(), false);
        if (save->openError()) {
            showSaveError(*save->openError());
            return;
        }
        when = toTm(m_clock());
        // A field that no longer reads is reported, and the file names the number read before.
        (void)readField();
    }
    EnableControls(false);
    m_pcProgress->setValue(0);
    // The busy cursor, not the wait cursor: Cancel and About still answer.
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_saver->start(std::move(save), m_store, m_nNumber, when);
}

void CVardelDlg::saveFinished(const std::optional<SaveError>& error)
{
    QApplication::restoreOverrideCursor();
    m_pcProgress->setValue(0);
    EnableControls(true);
    m_btSave->setEnabled(true);
    if (error && error->kind != SaveError::Kind::Cancelled)
        showSaveError(*error);
}

// The results file's messages come from the engine in English, made of fixed words around the
// file's name (and the system's reason); the same words in the user's language.
QString CVardelDlg::saveErrorText(const SaveError& error)
{
    const QString text = QString::fromStdString(error.message);
    const QString reason = QString::fromStdString(error.reason);
    const auto between = [&](QLatin1StringView front, const QString& back) -> std::optional<QString> {
        if (!text.startsWith(front) || !text.endsWith(back) || text.size() < front.size() + back.size())
            return std::nullopt;
        return text.mid(front.size(), text.size() - front.size() - back.size());
    };
    switch (error.kind) {
    case SaveError::Kind::Open:
        if (const auto name = between(QLatin1StringView("Failed to open "), QString()))
            return tr("Failed to open ") + *name;
        break;
    case SaveError::Kind::DiskFull:
        if (const auto name = between(QLatin1StringView("Disk full while accessing "), QStringLiteral(".")))
            return tr("Disk full while accessing %1.").arg(*name);
        break;
    case SaveError::Kind::Write:
        if (const auto name = between(QLatin1StringView("Failed to write "), QStringLiteral(": ") + reason))
            return tr("Failed to write %1: %2").arg(*name, reason);
        break;
    case SaveError::Kind::Cancelled: break;
    }
    return text;
}

void CVardelDlg::showSaveError(const SaveError& error)
{
    const QString text = saveErrorText(error);
    if (error.kind == SaveError::Kind::Open)
        message(text);
    else
        m_prompter->message(this, QMessageBox::Critical, text);
}

} // namespace vardel
