#pragma once
// The library: catalogues kept together so that all of them can be searched at once, and any of
// them rebuilt without its catalogue file.
//
// LibraryStore is the one interface the command line and the windows talk to; a backend (SQLite
// now, a database server next) implements it. openLibrary() picks the backend from the location
// text. A store is one connection: use it from one thread at a time (a window's worker opens its
// own). Several stores, in one process or in several, may use the same library at once: searches
// never wait for an add, and an add waits for another add (up to a minute; setWaitNotifier() hears
// of it).
//
// Every failure comes back as a text that names the library (or the catalogue file) and the
// reason; nothing is thrown. A write either happens whole or not at all.

#include "diskory/core/catalogue.h"
#include "diskory/files/catalogue_file.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace diskory::library {

// A value, or the text that says why there is none.
template <typename T>
class [[nodiscard]] StoreResult {
public:
    StoreResult(T value) : m_value(std::move(value)) {}
    static StoreResult failure(QString error)
    {
        StoreResult result;
        result.m_error = std::move(error);
        return result;
    }

    explicit operator bool() const noexcept { return m_value.has_value(); }
    [[nodiscard]] const T& value() const& { return *m_value; }
    [[nodiscard]] T& value() & { return *m_value; }
    [[nodiscard]] T&& value() && { return std::move(*m_value); }
    [[nodiscard]] const T& operator*() const& { return *m_value; }
    [[nodiscard]] const T* operator->() const { return &*m_value; }
    [[nodiscard]] T* operator->() { return &*m_value; }
    [[nodiscard]] const QString& error() const noexcept { return m_error; }

private:
    StoreResult() = default;
    std::optional<T> m_value;
    QString m_error;
};

struct Done {};

// Where a catalogue came from, which decides whether an add replaces an earlier one.
struct CatalogueSource {
    // The canonical absolute path of the catalogue file. An add with the file of an earlier entry
    // replaces that entry and keeps its id.
    QString file;
    // Without a file: the canonical folder that was scanned. An add with the folder and the CD
    // name of an earlier entry (one that has no file either) replaces it.
    QString folder;
    // Neither: a new entry each time.

    [[nodiscard]] static CatalogueSource ofFile(const QString& canonicalPath) { return {canonicalPath, {}}; }
    [[nodiscard]] static CatalogueSource ofFolder(const QString& canonicalFolder) { return {{}, canonicalFolder}; }

    friend bool operator==(const CatalogueSource&, const CatalogueSource&) = default;
};

struct CatalogueInfo {
    std::int64_t id = 0;
    QString cdName;
    QString scanPath;  // line 4 of the catalogue file: the folder as it was given to the scan
    CatalogueSource source;
    std::int64_t rows = 0;
    QDateTime added;   // UTC, whole seconds

    friend bool operator==(const CatalogueInfo&, const CatalogueInfo&) = default;
};

struct AddOutcome {
    std::int64_t id = 0;
    std::int64_t rows = 0;
    bool replaced = false;  // an earlier entry with the same source was replaced (and its id kept)
};

struct LibraryCatalogue {
    CatalogueInfo info;
    LoadedCatalogue loaded;  // the rows and the settings a catalogue file would hold
};

enum class KindFilter { All, Headlines, Entries };

// A search. A row matches when every word occurs in its folded caption or its folded path
// (different words may match different fields); every character is literal.
struct FindQuery {
    QStringList words;    // as typed; split at blanks and folded by the store (see find_rules.h)
    QStringList cdNames;  // keep to the catalogues whose CD name equals one of these, folded; empty: all
    KindFilter kinds = KindFilter::All;
    std::optional<std::int64_t> limit;  // the first N matches; none: every match
};

struct FoundRow {
    std::int64_t catalogue = 0;
    std::int64_t row = 0;  // the row's position in its catalogue, from 0
    int tier = 2;          // 0 the caption equals the words, 1 every word is in the caption, 2 the rest
    QString cdName;
    CatalogueEntry entry;
};

struct FindSummary {
    std::int64_t found = 0;
    bool stopped = false;  // the stop flag ended the search, or the row callback asked to stop
};

struct MatchCount {
    std::int64_t count = 0;
    bool more = false;  // counting stopped at the cap (or the stop flag): there are at least count
};

class LibraryStore {
public:
    virtual ~LibraryStore() = default;

    // The location as given, for messages.
    [[nodiscard]] virtual QString location() const = 0;
    // False while nothing has been written there yet: the library reads as empty.
    [[nodiscard]] virtual bool exists() const = 0;

    // Called with true when a write has to wait for another program's write to the library, and
    // with false when the wait is over. Called on the thread that writes.
    virtual void setWaitNotifier(std::function<void(bool waiting)> notifier) = 0;

    // Makes the library's tables, or brings older ones up to date; nothing changes in a library of
    // this program's format.
    virtual StoreResult<Done> initialise() = 0;

    // Adds a catalogue in one transaction, or replaces the entry with the same source.
    virtual StoreResult<AddOutcome> add(const LoadedCatalogue& catalogue, const CatalogueSource& source) = 0;
    // Adds a catalogue read from another library with its source and its added time; keepId: under
    // its id too (for a copy into an empty library, so that the copy answers in the same order).
    virtual StoreResult<AddOutcome> copyIn(const LibraryCatalogue& catalogue, bool keepId) = 0;
    // Removes the catalogues with these ids in one transaction; when one of them is not in the
    // library, nothing is removed and the error names it.
    virtual StoreResult<Done> remove(const std::vector<std::int64_t>& ids) = 0;
    // Every catalogue, by id.
    virtual StoreResult<std::vector<CatalogueInfo>> list() = 0;

    // The matches in order: tier, then catalogue id, then row position. onRow is called for each on
    // the calling thread as it is found and returns false to stop. stop may be set from any thread
    // and ends the search soon after.
    virtual StoreResult<FindSummary> find(const FindQuery& query, const std::function<bool(const FoundRow&)>& onRow,
                                          const std::atomic<bool>* stop = nullptr) = 0;
    // How many rows match (the query's limit is ignored), counted up to cap.
    virtual StoreResult<MatchCount> count(const FindQuery& query, std::int64_t cap,
                                          const std::atomic<bool>* stop = nullptr) = 0;

    // The catalogue as it was added: every row and the settings.
    virtual StoreResult<LibraryCatalogue> open(std::int64_t id) = 0;
    virtual StoreResult<CatalogueInfo> info(std::int64_t id) = 0;
    // Rows first .. first + count - 1 of a catalogue (fewer at its end).
    virtual StoreResult<std::vector<CatalogueEntry>> rows(std::int64_t id, std::int64_t first, std::int64_t count) = 0;
};

// Opens the library at location: a PostgreSQL database for a location that begins with
// postgresql://, postgres:// (a libpq URI) or pg: (a libpq key=value string, as pg:service=NAME),
// else an SQLite file's path. A file library that does not exist yet reads as empty and is made by
// its first write. A folder, a file that is not a
// library, a damaged one or one of a newer format is refused.
StoreResult<std::unique_ptr<LibraryStore>> openLibrary(const QString& location);

// $XDG_DATA_HOME/diskory/library.sqlite, else ~/.local/share/diskory/library.sqlite.
[[nodiscard]] QString defaultLibraryLocation();

// The library to use: the command-line option when given, then the DISKORY_LIBRARY variable, then
// the window's setting, then the default. Empty values count as not given.
[[nodiscard]] QString libraryLocation(const QString& option, const QString& setting = {});

} // namespace diskory::library
