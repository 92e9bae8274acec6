#pragma once
// The library in one SQLite file, laid out as library-format.md says. Made through openLibrary().
//
// The file is opened when the store is made and checked (a folder, a file that is not a library,
// a damaged or newer one is refused then). A file that does not exist reads as an empty library and
// is made, with its schema, by the first write; an older schema is brought up to date by the first
// write too. Every write is one IMMEDIATE transaction; every search reads one snapshot, so an add
// running meanwhile is seen whole or not at all.

#include "library_store.h"
#include "sqlite_db.h"
#include "trigram_index.h"

#include <optional>
#include <string>
#include <vector>

#include <memory>

namespace diskory::library {

class SqliteStore final : public LibraryStore {
public:
    // The format this program writes, kept in PRAGMA user_version.
    static constexpr std::int64_t kFormat = 1;
    // PRAGMA application_id of a library: "DkLb".
    static constexpr std::int64_t kApplicationId = 0x446b4c62;

    // createFolder: make the file's folder (mode 0700) on the first write if it is missing, as for
    // the default location; otherwise a missing folder is an error.
    static StoreResult<std::unique_ptr<LibraryStore>> openFile(const QString& fileName, bool createFolder);

    ~SqliteStore() override;

    [[nodiscard]] QString location() const override { return m_fileName; }
    [[nodiscard]] bool exists() const override { return m_db.isOpen(); }
    void setWaitNotifier(std::function<void(bool)> notifier) override { m_notifier = std::move(notifier); }

    StoreResult<Done> initialise() override;
    StoreResult<AddOutcome> add(const LoadedCatalogue& catalogue, const CatalogueSource& source) override;
    StoreResult<AddOutcome> copyIn(const LibraryCatalogue& catalogue, bool keepId) override;
    StoreResult<Done> remove(const std::vector<std::int64_t>& ids) override;
    StoreResult<std::vector<CatalogueInfo>> list() override;
    StoreResult<FindSummary> find(const FindQuery& query, const std::function<bool(const FoundRow&)>& onRow,
                                  const std::atomic<bool>* stop) override;
    StoreResult<MatchCount> count(const FindQuery& query, std::int64_t cap, const std::atomic<bool>* stop) override;
    StoreResult<LibraryCatalogue> open(std::int64_t id) override;
    StoreResult<CatalogueInfo> info(std::int64_t id) override;
    StoreResult<std::vector<CatalogueEntry>> rows(std::int64_t id, std::int64_t first, std::int64_t count) override;

private:
    class Search;
    class Transaction;

    SqliteStore(QString fileName, bool createFolder);

    // An add; wantedId 0: the entry with the same source, else a new id.
    [[nodiscard]] StoreResult<AddOutcome> addAs(const LoadedCatalogue& catalogue, const CatalogueSource& source,
                                                std::int64_t wantedId, std::int64_t addedSecs);

    [[nodiscard]] QString connect(bool create);
    void configure();
    [[nodiscard]] QString checkFormat();
    [[nodiscard]] QString beginWrite();
    [[nodiscard]] QString migrate(std::int64_t from);
    [[nodiscard]] QString refreshFolding();
    // A catalogue's blocks of rows and its index, made on every processor before the write lock
    // is taken; then written under the catalogue's id.
    struct Prepared {
        std::vector<std::string> blocks;
        std::vector<trigram::Gram> grams;
        std::string headlines;
    };
    [[nodiscard]] static std::optional<Prepared> prepare(const Catalogue& rows);
    [[nodiscard]] QString writeRows(std::int64_t id, Prepared& prepared);
    [[nodiscard]] QString deleteRows(std::int64_t id);
    [[nodiscard]] QString readError(const QString& what = {}) const;
    [[nodiscard]] QString writeError() const;
    [[nodiscard]] QString notEnoughMemory() const;
    [[nodiscard]] QString errorFor(const QString& prefix) const;
    [[nodiscard]] std::optional<CatalogueInfo> infoOf(std::int64_t id, QString& error);

    QString m_fileName;
    bool m_createFolder = false;
    SqliteDb m_db;
    std::function<void(bool)> m_notifier;
    bool m_waiting = false;
};

} // namespace diskory::library
