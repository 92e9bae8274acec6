/*
 * Wraps an SQLite connection and its prepared statements so that their destructors release them. A
 * statement is prepared on an open connection, bound, stepped, read while a row is current, and
 * reset before it runs again. A failed prepare gives an invalid statement, and the connection then
 * holds the reason.
 */
#include "sqlite_db.h"

#include <QFile>

#include <sqlite3.h>

namespace diskory::library {

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept
{
    // Self-assignment would finalize the very statement to be kept. Emptying the source leaves one
    // owner to finalize the handle.
    if (this != &other) {
        sqlite3_finalize(m_statement);
        m_statement = other.m_statement;
        other.m_statement = nullptr;
    }
    return *this;
}

SqliteStatement::~SqliteStatement()
{
    sqlite3_finalize(m_statement);
}

void SqliteStatement::bind(int index, std::int64_t value)
{
    sqlite3_bind_int64(m_statement, index, value);
}

void SqliteStatement::bind(int index, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bindUtf8(index, std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

void SqliteStatement::bindUtf8(int index, std::string_view text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes before returning; bind() relies on this, as its
    // UTF-8 buffer is gone when it returns.
    sqlite3_bind_text64(m_statement, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void SqliteStatement::bindBlob(int index, const void* data, std::size_t size)
{
    // A zero-length blob is still a blob, not NULL.
    sqlite3_bind_blob64(m_statement, index, size == 0 ? "" : data, size, SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index)
{
    sqlite3_bind_null(m_statement, index);
}

int SqliteStatement::step()
{
    return sqlite3_step(m_statement);
}

void SqliteStatement::reset()
{
    // Bound values survive a reset, so only parameters that change need binding again.
    sqlite3_reset(m_statement);
}

std::int64_t SqliteStatement::int64(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

QString SqliteStatement::text(int column) const
{
    // The text is fetched before its length, because the fetch may convert the value and so change
    // the byte count. A NULL column reads as an empty string.
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, column));
    return QString::fromUtf8(data, sqlite3_column_bytes(m_statement, column));
}

bool SqliteStatement::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::string_view SqliteStatement::blob(int column) const
{
    // The view points into SQLite's memory and is valid only until the next step, reset or
    // finalize; copy what must last longer.
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, column));
    const int size = sqlite3_column_bytes(m_statement, column);
    return data == nullptr ? std::string_view() : std::string_view(data, static_cast<std::size_t>(size));
}

SqliteDb::~SqliteDb()
{
    close();
}

int SqliteDb::open(const QString& fileName, int flags)
{
    return openUri(QFile::encodeName(fileName), flags & ~SQLITE_OPEN_URI);
}

int SqliteDb::openUri(const QByteArray& uri, int flags)
{
    close();
    const int result = sqlite3_open_v2(uri.constData(), &m_db, flags | (uri.startsWith("file:") ? SQLITE_OPEN_URI : 0), nullptr);
    if (result != SQLITE_OK) {
        // The connection exists even on failure; keep it only long enough to be asked why.
        return result;
    }
    // From here on results are extended codes, such as SQLITE_BUSY_SNAPSHOT (517) in place of
    // SQLITE_BUSY (5); the primary code is the low 8 bits.
    sqlite3_extended_result_codes(m_db, 1);
    return SQLITE_OK;
}

void SqliteDb::close()
{
    // With sqlite3_close_v2() statements may outlive this call: SQLite frees the connection once
    // the last of them is finalized.
    if (m_db != nullptr)
        sqlite3_close_v2(m_db);
    m_db = nullptr;
}

int SqliteDb::exec(const char* sql)
{
    return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
}

SqliteStatement SqliteDb::prepare(const char* sql)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return {};
    }
    return SqliteStatement(statement);
}

int SqliteDb::pragmaInt(const char* sql, std::int64_t& value)
{
    SqliteStatement statement = prepare(sql);
    if (!statement.valid())
        return errorCode();
    const int result = statement.step();
    if (result == SQLITE_ROW) {
        value = statement.int64(0);
        return SQLITE_OK;
    }
    return result == SQLITE_DONE ? SQLITE_OK : result;
}

QString SqliteDb::errorText() const
{
    if (m_db == nullptr)
        return sqliteResultText(SQLITE_CANTOPEN);
    return QString::fromUtf8(sqlite3_errmsg(m_db));
}

int SqliteDb::errorCode() const
{
    return m_db == nullptr ? SQLITE_CANTOPEN : sqlite3_extended_errcode(m_db);
}

std::int64_t SqliteDb::changes() const
{
    return sqlite3_changes64(m_db);
}

void SqliteDb::setBusyHandler(std::function<bool(int)> handler)
{
    // SQLite keeps the address of m_busyHandler, so this object must not move while the connection
    // is open. The registration belongs to the connection and has to be repeated after a reopen. A
    // handler returning true makes SQLite try the lock again; false ends the wait with
    // SQLITE_BUSY.
    m_busyHandler = std::move(handler);
    sqlite3_busy_handler(
        m_db,
        [](void* self, int attempt) -> int {
            auto* handlerOf = static_cast<std::function<bool(int)>*>(self);
            return (*handlerOf)(attempt) ? 1 : 0;
        },
        &m_busyHandler);
}

QString sqliteResultText(int code)
{
    return QString::fromUtf8(sqlite3_errstr(code));
}

} // namespace diskory::library
