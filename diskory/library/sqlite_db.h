#pragma once
// A thin owner of an SQLite connection and its prepared statements, over SQLite's C interface.
// Private to diskory/library: the store builds its SQL from constant texts only, and every value a
// user gave (search words, names, paths) goes in through bind().
//
// A connection and its statements belong to one thread at a time. Errors are reported as SQLite's
// result codes; SqliteDb::errorText() says why in words.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace diskory::library {

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3_stmt* statement) : m_statement(statement) {}
    SqliteStatement(SqliteStatement&& other) noexcept : m_statement(other.m_statement) { other.m_statement = nullptr; }
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();

    [[nodiscard]] bool valid() const noexcept { return m_statement != nullptr; }

    // Parameters count from 1, as in SQLite. Texts are bound as UTF-8 copies.
    void bind(int index, std::int64_t value);
    void bind(int index, const QString& text);
    void bindUtf8(int index, std::string_view text);
    void bindBlob(int index, const void* data, std::size_t size);
    void bindNull(int index);

    // SQLITE_ROW, SQLITE_DONE or an error code.
    [[nodiscard]] int step();
    // Ready to run again; the bound values stay.
    void reset();

    [[nodiscard]] std::int64_t int64(int column) const;
    [[nodiscard]] QString text(int column) const;
    [[nodiscard]] bool isNull(int column) const;
    // The column's bytes, valid until the next step() or reset().
    [[nodiscard]] std::string_view blob(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

class SqliteDb {
public:
    SqliteDb() = default;
    // The busy handler points at this object, so it stays where it was made.
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;
    ~SqliteDb();

    // SQLITE_OK or an error code. flags are sqlite3_open_v2's.
    [[nodiscard]] int open(const QString& fileName, int flags);
    // The same for a "file:" URI (SQLITE_OPEN_URI is added to flags).
    [[nodiscard]] int openUri(const QByteArray& uri, int flags);
    void close();
    [[nodiscard]] bool isOpen() const noexcept { return m_db != nullptr; }

    // Runs sql (one or more statements, no parameters); SQLITE_OK or the first error code.
    [[nodiscard]] int exec(const char* sql);
    // A prepared statement; !valid() when sql does not compile (see errorText()).
    [[nodiscard]] SqliteStatement prepare(const char* sql);
    // The one integer a statement such as "PRAGMA user_version" returns.
    [[nodiscard]] int pragmaInt(const char* sql, std::int64_t& value);

    // The last error of this connection in words.
    [[nodiscard]] QString errorText() const;
    [[nodiscard]] int errorCode() const;
    [[nodiscard]] std::int64_t changes() const;

    // Replaces SQLite's busy handling: handler(attempt) returns true to try again (after it has
    // waited), false to give up with SQLITE_BUSY.
    void setBusyHandler(std::function<bool(int attempt)> handler);

    [[nodiscard]] sqlite3* handle() const noexcept { return m_db; }

private:
    sqlite3* m_db = nullptr;
    std::function<bool(int)> m_busyHandler;
};

// The words for an SQLite result code, for results that came without a connection.
[[nodiscard]] QString sqliteResultText(int code);

} // namespace diskory::library
