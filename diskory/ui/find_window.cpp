/*
 * Searches the library from a window without blocking it. Each change of the search text goes as a
 * queued call to FindWorker, which runs on its own thread, owns the one LibraryStore and posts its
 * answers back as queued calls, so that widgets are touched only on the window's thread. Two
 * things keep stale results out: a stop flag per search, shared by both threads, and a generation
 * number that showRows and showCount compare with the latest. Opening a found row takes the same
 * route with its own counter. The settings dialog stores the library's location, after which the
 * search runs again.
 */
#include "diskory/ui/find_window.h"

#include "diskory/library/pg_store.h"
#include "diskory/ui/main_window.h"
#include "diskory/ui/recent_files.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QKeySequence>
#include <QSettings>
#include <QThread>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace diskory {

namespace {

const QString kLibraryKey = QStringLiteral("Library/Location");

} // namespace

QString librarySetting()
{
    return programSettings()->value(kLibraryKey).toString();
}

void setLibrarySetting(const QString& location)
{
    const auto settings = programSettings();
    if (location.isEmpty())
        settings->remove(kLibraryKey);
    else
        settings->setValue(kLibraryKey, location);
    settings->sync();
}

// Lives on the Find window's thread; one connection to the library, reopened when the location
// changes. Every answer goes back to the window as a queued call.
class FindWorker : public QObject {
public:
    explicit FindWorker(TFormFind* window) : m_window(window) {}

    void search(int generation, const QString& location, const QString& text,
                const std::shared_ptr<std::atomic<bool>>& stop)
    {
        // Searches wait in the thread's event queue while one runs; those overtaken in the
        // meantime end here before touching the library.
        if (stop->load())
            return;
        std::vector<library::FoundRow> rows;
        QString error;
        library::FindQuery query;
        // Runs of spaces yield no empty words: " cd  music " gives two words. Blank text gives
        // none, and the library is not opened; the empty answer posted below still clears the
        // list.
        query.words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool complete = true;
        if (!query.words.isEmpty()) {
            if (library::LibraryStore* store = storeAt(location, error)) {
                // One row more than is shown, to learn whether there are more. If kShownRows were
                // 100, a result of 101 rows would be incomplete and lose its last row, while
                // exactly 100 would be complete.
                query.limit = TFormFind::kShownRows + 1;
                auto found = store->find(query, [&rows](const library::FoundRow& row) {
                    rows.push_back(row);
                    return true;
                }, stop.get());
                if (!found)
                    error = found.error();
                if (stop->load())
                    return;
                complete = qint64(rows.size()) <= TFormFind::kShownRows;
                if (!complete)
                    rows.pop_back();
            }
        }
        const QPointer<TFormFind> window = m_window;
        // With m_window as the context object the lambda runs on the window's thread, and Qt drops
        // the call if the window is destroyed before it is delivered.
        QMetaObject::invokeMethod(m_window, [window, generation, rows = std::move(rows), complete, error] {
            if (window)
                window->showRows(generation, rows, complete, error);
        }, Qt::QueuedConnection);
        if (complete || !error.isEmpty())
            return;
        // Counted once the first rows are on their way to the screen.
        library::MatchCount count;
        if (library::LibraryStore* store = storeAt(location, error)) {
            auto counted = store->count(query, TFormFind::kCountCap, stop.get());
            if (stop->load())
                return;
            if (counted)
                count = *counted;
            else
                error = counted.error();
        }
        QMetaObject::invokeMethod(m_window, [window, generation, count, error] {
            if (window)
                window->showCount(generation, count, error);
        }, Qt::QueuedConnection);
    }

    // Takes no stop flag: an open that has been overtaken still runs to its end, and showCatalogue
    // drops its answer by the generation.
    void open(int generation, const QString& location, std::int64_t catalogue, std::int64_t row)
    {
        QString error;
        library::LibraryCatalogue opened;
        if (library::LibraryStore* store = storeAt(location, error)) {
            auto result = store->open(catalogue);
            if (result)
                opened = std::move(result).value();
            else
                error = result.error();
        }
        const QPointer<TFormFind> window = m_window;
        QMetaObject::invokeMethod(m_window, [window, generation, opened = std::move(opened), row, error] {
            if (window)
                window->showCatalogue(generation, opened, row, error);
        }, Qt::QueuedConnection);
    }

private:
    // Runs on the worker's thread alone, so the store needs no lock here. The returned pointer
    // stays owned by m_store and is good until a call with another location. After a failure
    // m_store is empty, so the next call tries to open the library again, even for the same
    // location.
    library::LibraryStore* storeAt(const QString& location, QString& error)
    {
        if (!m_store || m_location != location) {
            m_store.reset();
            auto opened = library::openLibrary(location);
            if (!opened) {
                error = opened.error();
                return nullptr;
            }
            m_store = std::move(opened).value();
            m_location = location;
        }
        return m_store.get();
    }

    TFormFind* m_window;
    std::unique_ptr<library::LibraryStore> m_store;
    QString m_location;
};

TFormFind::TFormFind(TMainWindow* main)
    : QWidget(main, Qt::Window), m_main(main), m_stop(std::make_shared<std::atomic<bool>>(false))
{
    setObjectName(QStringLiteral("FormFind"));
    setWindowTitle(tr("Find in the library"));
    resize(640, 420);

    EditFind = new QLineEdit(this);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setPlaceholderText(tr("Words of a name or a path"));
    EditFind->setClearButtonEnabled(true);
    LabelCount = new QLabel(this);
    LabelCount->setObjectName(QStringLiteral("LabelCount"));
    LabelError = new QLabel(this);
    LabelError->setObjectName(QStringLiteral("LabelError"));
    LabelError->setWordWrap(true);
    LabelError->setTextInteractionFlags(Qt::TextSelectableByMouse);
    LabelError->hide();

    FoundList = new QTreeWidget(this);
    FoundList->setObjectName(QStringLiteral("FoundList"));
    FoundList->setHeaderLabels({tr("CD name"), tr("Name"), tr("Size"),
                                tr("Path")});
    FoundList->setRootIsDecorated(false);
    FoundList->setUniformRowHeights(true);
    FoundList->setAllColumnsShowFocus(true);
    FoundList->header()->setStretchLastSection(true);
    FoundList->setColumnWidth(0, 110);
    FoundList->setColumnWidth(1, 180);
    FoundList->setColumnWidth(2, 70);

    BtnAddToLibrary = new QPushButton(tr("Add to library"), this);
    BtnAddToLibrary->setObjectName(QStringLiteral("BtnAddToLibrary"));
    BtnAddToLibrary->setToolTip(tr("Add the main window's list to the library. (Ctrl+Shift+L)"));
    BtnSettings = new QPushButton(tr("Settings..."), this);
    BtnSettings->setObjectName(QStringLiteral("BtnFindSettings"));
    BtnSettings->setShortcut(QKeySequence(QStringLiteral("Ctrl+,")));
    BtnSettings->setToolTip(tr("Choose the library. (Ctrl+,)"));

    auto* top = new QHBoxLayout;
    top->addWidget(EditFind, 1);
    top->addWidget(LabelCount);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BtnAddToLibrary);
    buttons->addStretch(1);
    buttons->addWidget(BtnSettings);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(LabelError);
    layout->addWidget(FoundList, 1);
    layout->addLayout(buttons);

    m_thread = new QThread(this);
    m_thread->setObjectName(QStringLiteral("FindWorker"));
    // No parent, because Qt refuses to move an object that has one to another thread.
    m_worker = new FindWorker(this);
    m_worker->moveToThread(m_thread);
    // deleteLater takes effect as the thread finishes, so the worker and its store are destroyed
    // on that thread and not on the window's.
    connect(m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    m_thread->start();

    connect(EditFind, &QLineEdit::textChanged, this, &TFormFind::search);
    connect(EditFind, &QLineEdit::returnPressed, this, [this] {
        if (FoundList->currentItem() == nullptr && FoundList->topLevelItemCount() > 0)
            FoundList->setCurrentItem(FoundList->topLevelItem(0));
        openSelected();
    });
    connect(FoundList, &QTreeWidget::itemActivated, this, [this] { openSelected(); });
    connect(BtnAddToLibrary, &QPushButton::clicked, m_main, &TMainWindow::addToLibrary);
    connect(BtnSettings, &QPushButton::clicked, this, &TFormFind::editSettings);
}

TFormFind::~TFormFind()
{
    // The order matters: the flag tells a running search to end, quit leaves the event loop once
    // the current call returns, and wait blocks until then. After that the worker can no longer
    // use its pointer to this window.
    m_stop->store(true);
    m_thread->quit();
    m_thread->wait();
}

QString TFormFind::location() const
{
    return m_main->libraryLocation();
}

QString TFormFind::countText() const
{
    return LabelCount->text();
}

QString TFormFind::errorText() const
{
    // isHidden reflects only the label's own hide, so the text is reported even while the window
    // itself is not on screen; isVisible would be false then.
    return LabelError->isHidden() ? QString() : LabelError->text();
}

void TFormFind::showError(const QString& error)
{
    LabelError->setText(error);
    LabelError->setVisible(!error.isEmpty());
}

void TFormFind::search(const QString& text)
{
    m_stop->store(true);  // the search before this one ends soon and its results are dropped
    // A new flag for each search instead of resetting the old one: the earlier search still holds
    // its own, and setting that back to false would let it run on.
    m_stop = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++m_generation;
    // Read here, on the window's thread, so that the worker gets its own copy and does not ask the
    // main window.
    const QString where = location();
    FindWorker* worker = m_worker;
    auto stop = m_stop;
    QMetaObject::invokeMethod(worker, [worker, generation, where, text, stop] {
        worker->search(generation, where, text, stop);
    }, Qt::QueuedConnection);
}

void TFormFind::showRows(int generation, const std::vector<library::FoundRow>& rows, bool complete,
                         const QString& error)
{
    // The stop flag alone is not enough: the answer for "a" may already be queued when "ab" is
    // typed. It then arrives as generation 1 while m_generation is 2, and is dropped.
    if (generation != m_generation)
        return;
    FoundList->setUpdatesEnabled(false);
    FoundList->clear();
    QList<QTreeWidgetItem*> items;
    items.reserve(qsizetype(rows.size()));
    for (const library::FoundRow& row : rows) {
        auto* item = new QTreeWidgetItem({row.cdName, row.entry.Caption, row.entry.Size, row.entry.Path});
        item->setData(0, Qt::UserRole, QVariant::fromValue<qint64>(row.catalogue));
        item->setData(0, Qt::UserRole + 1, QVariant::fromValue<qint64>(row.row));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        items.append(item);
    }
    FoundList->addTopLevelItems(items);
    FoundList->setUpdatesEnabled(true);
    showError(error);
    // An incomplete result shows its row count with a plus sign until showCount replaces it; an
    // error or blank text shows no number.
    if (!error.isEmpty() || EditFind->text().trimmed().isEmpty())
        LabelCount->clear();
    else if (complete)
        LabelCount->setText(rows.size() == 1 ? tr("1 match") : tr("%1 matches").arg(rows.size()));
    else
        LabelCount->setText(tr("%1+ matches").arg(rows.size()));
    m_paintedGeneration = generation;
    emit resultsPainted(generation);
}

void TFormFind::showCount(int generation, const library::MatchCount& count, const QString& error)
{
    if (generation != m_generation)
        return;
    showError(error);
    // A count of 1000 with more set reads "1000+ matches". On an error the label keeps the number
    // that showRows gave.
    if (error.isEmpty())
        LabelCount->setText(tr("%1%2 matches").arg(count.count).arg(count.more ? QStringLiteral("+") : QString()));
    emit countShown(generation);
}

void TFormFind::openSelected()
{
    const QTreeWidgetItem* item = FoundList->currentItem();
    if (item == nullptr || m_main->scanRunning())
        return;
    // Both keys are copied out of the item, as a new search may delete it before the worker gets
    // to the call.
    const auto catalogue = item->data(0, Qt::UserRole).value<qint64>();
    const auto row = item->data(0, Qt::UserRole + 1).value<qint64>();
    // A counter apart from m_generation, so that typing on does not cancel an open that is under
    // way.
    const int generation = ++m_openGeneration;
    const QString where = location();
    FindWorker* worker = m_worker;
    QMetaObject::invokeMethod(worker, [worker, generation, where, catalogue, row] {
        worker->open(generation, where, catalogue, row);
    }, Qt::QueuedConnection);
}

void TFormFind::showCatalogue(int generation, const library::LibraryCatalogue& catalogue, std::int64_t row,
                              const QString& error)
{
    if (generation != m_openGeneration)
        return;  // a later open is on its way
    showError(error);
    if (error.isEmpty())
        m_main->showLibraryCatalogue(catalogue, row);
}

void TFormFind::editSettings()
{
    TFormFindSettings dialog(this);
    // Shows the stored setting and not location(), since --library or DISKORY_LIBRARY may have put
    // another library in its place.
    dialog.locationField()->setText(librarySetting());
    if (dialog.exec() != QDialog::Accepted)
        return;
    setLibrarySetting(dialog.locationField()->text().trimmed());
    // The search text is unchanged, so textChanged does not fire; the search at the new location
    // has to be started here.
    search(EditFind->text());
}

TFormFindSettings::TFormFindSettings(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormFindSettings"));
    setWindowTitle(tr("Library settings"));
    EditLibrary = new QLineEdit(this);
    EditLibrary->setObjectName(QStringLiteral("EditLibrary"));
    EditLibrary->setPlaceholderText(library::defaultLibraryLocation());
    EditLibrary->setMinimumWidth(360);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("BtnBrowseLibrary"));
    connect(browse, &QPushButton::clicked, this, [this] {
        // A save dialog, because the library file need not exist yet. An existing one is picked
        // and not replaced, hence no overwrite question.
        const QString name = QFileDialog::getSaveFileName(this, tr("Library"), EditLibrary->text(),
                                                          tr("Library (*.sqlite)"), nullptr,
                                                          QFileDialog::DontConfirmOverwrite);
        if (!name.isEmpty())
            EditLibrary->setText(name);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(EditLibrary, 1);
    row->addWidget(browse);
    auto* form = new QFormLayout;
    form->addRow(tr("Library:"), row);
    auto* note = new QLabel(tr("Empty: the default. --library and DISKORY_LIBRARY win over this setting."), this);
    note->setWordWrap(true);
    LabelRefused = new QLabel(this);
    LabelRefused->setObjectName(QStringLiteral("LabelRefused"));
    LabelRefused->setWordWrap(true);
    LabelRefused->hide();
    connect(EditLibrary, &QLineEdit::textEdited, LabelRefused, &QLabel::hide);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(LabelRefused);
    layout->addWidget(box);
}

QString TFormFindSettings::refusal() const
{
    return LabelRefused->isHidden() ? QString() : LabelRefused->text();
}

void TFormFindSettings::accept()
{
    // holdsPassword has three outcomes, and value_or(true) refuses two of them: true, and no value
    // for a location that cannot be read. Only false lets the dialog close. The choice of message
    // tests whether password holds a value, not whether it is true, which is enough because false
    // does not get that far.
    const std::optional<bool> password = library::holdsPassword(EditLibrary->text().trimmed());
    if (password.value_or(true)) {
        LabelRefused->setText(password ? tr("This location holds a password, and the settings keep none: leave it "
                                            "out and put it in ~/.pgpass (or PGPASSWORD, or a service file).")
                                       : tr("This PostgreSQL location cannot be read: check its form."));
        LabelRefused->show();
        // The dialog grows to make room for the message that has just appeared.
        adjustSize();
        EditLibrary->setFocus();
        return;
    }
    QDialog::accept();
}

} // namespace diskory
