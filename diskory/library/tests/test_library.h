#pragma once
// Helpers shared by the library's tests: catalogues made from rows, a search done the plain way
// over every row to hold the store's answers against, raw SQL on a library file, and databases on
// the test PostgreSQL server.

#include "diskory/library/library_store.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>

#include <ostream>
#include <utility>
#include <vector>

namespace diskory {

inline void PrintTo(const CatalogueEntry& row, std::ostream* os)
{
    *os << "{" << row.StateIndex << ", \"" << row.Caption.toStdString() << "\", \"" << row.Size.toStdString()
        << "\", \"" << row.Path.toStdString() << "\"}";
}

} // namespace diskory

namespace diskory::library::test {

inline LoadedCatalogue catalogueOf(const QString& cdName, std::vector<CatalogueEntry> rows)
{
    LoadedCatalogue loaded;
    loaded.catalogue = Catalogue(std::move(rows));
    loaded.settings.CDName = cdName;
    loaded.settings.HeadLineText = QStringLiteral("Content of ");
    loaded.settings.ScanPath = QStringLiteral("/media/") + cdName;
    loaded.settings.TotalSize = 12345;
    loaded.settings.Colours.DocBackColor = -7;  // kept as it was, whatever its range
    return loaded;
}

// (catalogue id, row) of a match.
using Hit = std::pair<std::int64_t, std::int64_t>;

// The matches as the rules say, found by looking at every row of every catalogue.
inline std::vector<Hit> plainSearch(const std::vector<std::pair<std::int64_t, LoadedCatalogue>>& library,
                                    const FindQuery& query)
{
    QStringList words;
    for (const QString& text : query.words)
        for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            words.append(word.toCaseFolded());
    std::vector<Hit> tiers[3];
    for (const auto& [id, loaded] : library) {
        if (!query.cdNames.isEmpty()) {
            bool wanted = false;
            for (const QString& name : query.cdNames)
                wanted = wanted || name.toCaseFolded() == loaded.settings.CDName.toCaseFolded();
            if (!wanted)
                continue;
        }
        for (std::size_t i = 0; i < loaded.catalogue.count(); ++i) {
            const CatalogueEntry& row = loaded.catalogue[i];
            const bool headline = row.StateIndex >= 0 && row.StateIndex <= 5;
            if ((query.kinds == KindFilter::Headlines && !headline) || (query.kinds == KindFilter::Entries && headline))
                continue;
            const QString caption = row.Caption.toCaseFolded();
            const QString path = row.Path.toCaseFolded();
            bool all = !words.isEmpty();
            bool allInCaption = all;
            for (const QString& word : words) {
                all = all && (caption.contains(word) || path.contains(word));
                allInCaption = allInCaption && caption.contains(word);
            }
            if (!all)
                continue;
            const int tier = caption == words.join(QLatin1Char(' ')) ? 0 : allInCaption ? 1 : 2;
            tiers[tier].emplace_back(id, static_cast<std::int64_t>(i));
        }
    }
    std::vector<Hit> hits;
    for (const std::vector<Hit>& tier : tiers)
        hits.insert(hits.end(), tier.begin(), tier.end());
    if (query.limit && static_cast<std::int64_t>(hits.size()) > *query.limit)
        hits.resize(static_cast<std::size_t>(*query.limit));
    return hits;
}

inline std::vector<Hit> hitsOf(LibraryStore& store, const FindQuery& query)
{
    std::vector<Hit> hits;
    const StoreResult<FindSummary> summary = store.find(query, [&](const FoundRow& row) {
        hits.emplace_back(row.catalogue, row.row);
        return true;
    });
    EXPECT_TRUE(summary) << summary.error().toStdString();
    if (summary) {
        EXPECT_EQ(summary->found, static_cast<std::int64_t>(hits.size()));
    }
    return hits;
}

// Runs sql on the file with SQLite's own connection; false when it failed.
inline bool rawSql(const QString& fileName, const char* sql)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(fileName.toUtf8().constData(), &db) == SQLITE_OK &&
              sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// Runs sql on the test server's maintenance database (PGHOST and PGUSER from the environment, as
// tests/pg_server.sh sets them); the error, or empty.
inline QString serverSql(const QByteArray& sql, const char* database = "postgres")
{
#ifdef PROJECT_TEST_PG_DIR
    // The server that ctest starts for the tests (tests/pg_server.sh), unless PGHOST names another.
    if (qEnvironmentVariableIsEmpty("PGHOST")) {
        qputenv("PGHOST", PROJECT_TEST_PG_DIR);
        qputenv("PGUSER", "postgres");
    }
#endif
    PGconn* conn = PQconnectdb(QByteArray("dbname=").append(database).constData());
    QString error;
    if (PQstatus(conn) != CONNECTION_OK) {
        error = QStringLiteral("no test server (start tests/pg_server.sh and set PGHOST): ") +
                QString::fromUtf8(PQerrorMessage(conn));
    } else {
        PGresult* r = PQexec(conn, sql.constData());
        if (PQresultStatus(r) != PGRES_COMMAND_OK && PQresultStatus(r) != PGRES_TUPLES_OK)
            error = QString::fromUtf8(PQresultErrorMessage(r));
        PQclear(r);
    }
    PQfinish(conn);
    return error;
}

// A database of its own on the test server for one test, dropped at its end. initialised: made a
// library (as diskory-cli library init does). encoding: the database's, in the C locale (else UTF-8).
class ServerDatabase {
public:
    explicit ServerDatabase(bool initialised = true, const QByteArray& encoding = {})
    {
        static std::atomic<int> counter{0};
        m_name = QStringLiteral("diskory_test_%1_%2").arg(::getpid()).arg(counter++).toUtf8();
        m_error = serverSql("CREATE DATABASE " + m_name + " TEMPLATE template0 " +
                            (encoding.isEmpty() ? QByteArray("ENCODING 'UTF8' LOCALE 'C.UTF-8'")
                                                : "ENCODING '" + encoding + "' LOCALE 'C'"));
        if (m_error.isEmpty() && initialised) {
            StoreResult<std::unique_ptr<LibraryStore>> store = openLibrary(location());
            if (!store)
                m_error = store.error();
            else if (const StoreResult<Done> made = store.value()->initialise(); !made)
                m_error = made.error();
        }
    }
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;
    ~ServerDatabase() { (void)serverSql("DROP DATABASE IF EXISTS " + m_name + " WITH (FORCE)"); }

    [[nodiscard]] QString location() const { return QStringLiteral("pg:dbname=") + QString::fromUtf8(m_name); }
    [[nodiscard]] const QByteArray& name() const { return m_name; }
    // Why the database could not be made, or empty.
    [[nodiscard]] const QString& error() const { return m_error; }

private:
    QByteArray m_name;
    QString m_error;
};

inline std::unique_ptr<LibraryStore> openOrFail(const QString& location)
{
    StoreResult<std::unique_ptr<LibraryStore>> store = openLibrary(location);
    EXPECT_TRUE(store) << store.error().toStdString();
    return store ? std::move(store).value() : nullptr;
}

} // namespace diskory::library::test
