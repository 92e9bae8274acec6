/*
 * Turns a catalogue and its settings into one JSON object and back. Writing streams the members
 * straight through a LineWriter, while reading parses the whole text first and then copies the
 * members into a LoadedCatalogue. Both directions share one table of colour names, so they cannot
 * drift apart there; the other member names are spelled out in both and must be changed together.
 * While reading, JsonFields keeps the first problem met, and any problem makes the whole load fail
 * instead of giving part of a catalogue.
 */
#include "diskory/files/json_file.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/line_writer.h"

#include <QCborValue>
#include <QCoreApplication>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include <algorithm>
#include <new>
#include <utility>

namespace diskory {
namespace {

constexpr QByteArrayView kByteOrderMark("\xef\xbb\xbf", 3);

// The result is a view into the same bytes, so it lives only as long as they do.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes) noexcept
{
    return bytes.startsWith(kByteOrderMark) ? bytes.sliced(kByteOrderMark.size()) : bytes;
}

// The six colours under their names, in the order they are written.
struct ColourKey {
    QLatin1StringView name;
    // A pointer to member, so that one loop can write any ColourSet and another can fill one
    // without naming each colour.
    Colour ColourSet::*member;
};
// These names are part of the file format. If one is changed, files holding the old name still
// load, but that colour counts as absent and keeps its default.
constexpr ColourKey kColourKeys[] = {
    {QLatin1StringView("doc_text"), &ColourSet::DocTextColor},
    {QLatin1StringView("doc_back"), &ColourSet::DocBackColor},
    {QLatin1StringView("head_text"), &ColourSet::HeadTextColor},
    {QLatin1StringView("head_back"), &ColourSet::HeadBackColor},
    {QLatin1StringView("table_text"), &ColourSet::TableTextColor},
    {QLatin1StringView("table_back"), &ColourSet::TableBackColor},
};

// "line L, column C" of a byte offset, the column counted in characters.
QString placeOf(QByteArrayView bytes, qsizetype offset)
{
    // Keeps the offset inside the text, as first() must not be asked for more bytes than there
    // are.
    offset = std::clamp<qsizetype>(offset, 0, bytes.size());
    const QByteArrayView before = bytes.first(offset);
    // On the first line lastIndexOf finds nothing and gives -1, so the line starts at 0.
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    qsizetype column = 1;
    for (qsizetype i = lineStart; i < offset; ++i)
        column += (static_cast<unsigned char>(before[i]) & 0xC0) != 0x80;
    return QCoreApplication::translate("diskory::Files", "line %1, column %2").arg(before.count('\n') + 1).arg(column);
}

// Where a member is: the top-level object, "colors", or a row (counted from 1).
struct Place {
    // 0 means outside the rows.
    qsizetype row = 0;
    bool colours = false;

    [[nodiscard]] QString prefix() const
    {
        if (colours)
            return QStringLiteral("\"colors\": ");
        return row > 0 ? QCoreApplication::translate("diskory::Files", "row %1: ").arg(row) : QString();
    }
};

// Reads the members of the document's objects, keeping the first problem met.
class JsonFields {
public:
    [[nodiscard]] const QString& problem() const noexcept { return m_problem; }

    // A missing member is no error: target keeps the value it had, which is how defaults survive.
    // Once a problem is recorded nothing more is read, so callers may read several members in a
    // row and check problem() once afterwards.
    void text(const QJsonObject& object, QLatin1StringView key, QString& target, Place where = {})
    {
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || !m_problem.isEmpty())
            return;
        if (!value.isString())
            return fail(where, key, QCoreApplication::translate("diskory::Files", "is not a string"));
        target = value.toString();
    }

    void integer(const QJsonObject& object, QLatin1StringView key, std::int64_t& target, Place where = {})
    {
        // Follows the same rules as text for a missing member and an earlier problem. A number in
        // quotes is refused, and so is 1.5.
        const QJsonValue value = object.value(key);
        if (value.isUndefined() || !m_problem.isEmpty())
            return;
        // A number is kept as a 64-bit integer where it is a whole number in range; toInteger()
        // then gives it whole, never rounded through a double.
        if (!value.isDouble() || !QCborValue::fromJsonValue(value).isInteger())
            return fail(where, key, QCoreApplication::translate("diskory::Files", "is not a whole number in the 64-bit range"));
        target = value.toInteger();
    }

    // Only the first problem is kept. For key size in the third row the text becomes: row 3:
    // "size" is not a string.
    void fail(Place where, QLatin1StringView key, const QString& reason)
    {
        if (m_problem.isEmpty())
            m_problem = where.prefix() + QLatin1Char('"') + key + QStringLiteral("\" ") + reason;
    }

    // For a problem whose text is already complete and needs no place or member name before it.
    void fail(const QString& problem)
    {
        if (m_problem.isEmpty())
            m_problem = problem;
    }

private:
    QString m_problem;
};

// Leaves loaded unset, so a failed result carries an error text and no catalogue.
LoadResult failure(const QString& fileName, const QString& reason)
{
    LoadResult result;
    result.error = loadError(fileName, reason);
    return result;
}

} // namespace

// No write is checked on the way, because the writer remembers a failure and finish reports it.
// The settings come before the rows, but the reader looks members up by name and does not depend
// on that order.
bool writeJsonFile(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    LineWriter out(device);
    out.raw("{\"headline\":");
    out.jsonString(settings.HeadLineText);
    out.raw(",\"cd_name\":");
    out.jsonString(settings.CDName);
    out.raw(",\"total_size\":");
    out.number(settings.TotalSize);
    out.raw(",\"path\":");
    out.jsonString(settings.ScanPath);
    out.raw(",\"colors\":{");
    // Puts a comma before every element but the first, so no trailing comma can arise. It is set
    // again before the rows.
    bool first = true;
    for (const ColourKey& key : kColourKeys) {
        out.raw(first ? "\"" : ",\"");
        out.raw(std::string_view(key.name.data(), static_cast<std::size_t>(key.name.size())));
        out.raw("\":");
        out.number(settings.Colours.*key.member);
        first = false;
    }
    out.raw("},\"rows\":[");
    first = true;
    for (const CatalogueEntry& row : catalogue) {
        out.raw(first ? "{\"kind\":" : ",{\"kind\":");
        // The cast picks the signed overload of number.
        out.number(static_cast<std::int64_t>(row.StateIndex));
        out.raw(",\"caption\":");
        out.jsonString(row.Caption);
        out.raw(",\"size\":");
        out.jsonString(row.Size);
        out.raw(",\"path\":");
        out.jsonString(row.Path);
        out.raw("}");
        first = false;
    }
    out.raw("]}");
    out.lineFeed();
    return out.finish();
}

std::optional<QString> saveJsonFile(const QString& fileName, const Catalogue& catalogue,
                                    const CatalogueSettings& settings)
{
    return saveAtomically(fileName, [&](QIODevice& device) { return writeJsonFile(device, catalogue, settings); });
}

// Looks at one byte only, so a true result does not mean the text parses. Empty bytes and a
// leading blank both give false.
bool startsAsJson(QByteArrayView bytes) noexcept
{
    return withoutByteOrderMark(bytes).startsWith('{');
}

LoadResult readJsonFile(QByteArrayView bytes, const QString& fileName)
{
    // The header promises no exceptions, so running out of memory anywhere in the conversion
    // becomes an ordinary error result.
    try {
        // Dropped before parsing, so that the parser's offset and placeOf count from the same
        // byte.
        bytes = withoutByteOrderMark(bytes);
        QJsonParseError parseError;
        // fromRawData does not copy, so the caller's bytes must stay in place during the parse.
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(bytes.data(), bytes.size()), &parseError);
        if (parseError.error != QJsonParseError::NoError)
            return failure(fileName, placeOf(bytes, parseError.offset) + QStringLiteral(": ") + parseError.errorString());
        if (!document.isObject())
            return failure(fileName, QCoreApplication::translate("diskory::Files", "the file holds no JSON object"));
        const QJsonObject top = document.object();

        LoadedCatalogue loaded;
        StoredSettings& settings = loaded.settings;
        JsonFields fields;
        fields.text(top, QLatin1StringView("headline"), settings.HeadLineText);
        fields.text(top, QLatin1StringView("cd_name"), settings.CDName);
        fields.integer(top, QLatin1StringView("total_size"), settings.TotalSize);
        fields.text(top, QLatin1StringView("path"), settings.ScanPath);
        if (const QJsonValue colours = top.value(QLatin1StringView("colors")); !colours.isUndefined()) {
            if (!colours.isObject())
                fields.fail({}, QLatin1StringView("colors"), QCoreApplication::translate("diskory::Files", "is not an object"));
            // For a value that is not an object this is an empty object, so the loop reads nothing
            // and the problem recorded above stands.
            const QJsonObject object = colours.toObject();
            for (const ColourKey& key : kColourKeys)
                fields.integer(object, key.name, settings.Colours.*key.member, Place{0, true});
        }
        // The one required member: without it the load fails, while an empty array is a catalogue
        // with no rows.
        const QJsonValue rows = top.value(QLatin1StringView("rows"));
        if (rows.isUndefined())
            fields.fail(QCoreApplication::translate("diskory::Files", "\"rows\" is missing"));
        else if (!rows.isArray())
            fields.fail({}, QLatin1StringView("rows"), QCoreApplication::translate("diskory::Files", "is not an array"));
        // Must come before the rows are read, since toArray would turn a wrong value into an empty
        // array and hide the mistake.
        if (!fields.problem().isEmpty())
            return failure(fileName, fields.problem());

        const QJsonArray array = rows.toArray();
        loaded.catalogue.rows().reserve(static_cast<std::size_t>(array.size()));
        for (qsizetype k = 0; k < array.size(); ++k) {
            const QJsonValue value = array.at(k);
            const Place where{k + 1, false};
            if (!value.isObject())
                return failure(fileName, QCoreApplication::translate("diskory::Files", "row %1 is not an object").arg(k + 1));
            const QJsonObject object = value.toObject();
            // A row without a kind is a plain entry.
            std::int64_t kind = kPlainEntry;
            // The row is filled in place, and the reference is used only until the next append,
            // which may move the rows. If a member is wrong, the half-filled row is dropped with
            // the rest of loaded.
            CatalogueEntry& row = loaded.catalogue.append();
            fields.integer(object, QLatin1StringView("kind"), kind, where);
            fields.text(object, QLatin1StringView("caption"), row.Caption, where);
            fields.text(object, QLatin1StringView("size"), row.Size, where);
            fields.text(object, QLatin1StringView("path"), row.Path, where);
            if (!fields.problem().isEmpty())
                return failure(fileName, fields.problem());
            row.StateIndex = kindCodeOf(kind);
        }
        LoadResult result;
        result.loaded = std::move(loaded);
        return result;
    } catch (const std::bad_alloc&) {
        return failure(fileName, QCoreApplication::translate("diskory::Files", "Not enough memory"));
    }
}

} // namespace diskory
