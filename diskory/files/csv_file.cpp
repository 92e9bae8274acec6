/*
 * Turns a catalogue's rows into comma-separated records and converts such bytes back into rows.
 * Writing goes straight through a LineWriter: the header, then one record per row. Reading checks
 * the header, picks one encoding for the whole content, then moves a CsvReader over the bytes,
 * which keeps the position and the line number that error texts use. Rows collect in a local
 * catalogue that is handed over only after the last record has converted, so the first bad record
 * ends the load with no rows at all.
 */
#include "diskory/files/csv_file.h"

#include "diskory/files/atomic_save.h"
#include "diskory/files/line_writer.h"
#include "diskory/files/text_decoding.h"

#include <QCoreApplication>
#include <QIODevice>

#include <array>
#include <charconv>
#include <cstring>
#include <new>

namespace diskory {
namespace {

constexpr QByteArrayView kByteOrderMark("\xef\xbb\xbf", 3);
const QByteArrayView kHeader(kCsvHeader);
// Both the size of the array readRecord fills and the number of fields a record must have. The
// error text in readCsvFile spells out the 4 and the column names, so it has to change along with
// this.
constexpr int kFields = 4;

QByteArrayView withoutByteOrderMark(QByteArrayView bytes) noexcept
{
    return bytes.startsWith(kByteOrderMark) ? bytes.sliced(kByteOrderMark.size()) : bytes;
}

// Reads records by the rules of csv-format.md: fields split at commas, records ended by CR LF or
// LF, a field in double quotes holding anything (a quote written twice), lines counted from 1 as
// the file's line ends fall.
class CsvReader {
public:
    // bytes is only viewed and must outlive the reader. Line counting begins at 1 whatever start
    // is, so the bytes before start must not contain a line end.
    CsvReader(QByteArrayView bytes, qsizetype start, TextEncoding encoding)
        : m_bytes(bytes), m_pos(start), m_encoding(encoding)
    {
    }

    [[nodiscard]] bool atEnd() const noexcept { return m_pos >= m_bytes.size(); }
    [[nodiscard]] qsizetype line() const noexcept { return m_line; }
    // The line that the last error of readRecord names.
    [[nodiscard]] qsizetype errorLine() const noexcept { return m_errorLine; }

    // Passes over a line end at the reading position; false when there is none.
    bool skipLineEnd() noexcept
    {
        const qsizetype length = lineEndAt(m_pos);
        if (length == 0)
            return false;
        m_pos += length;
        ++m_line;
        return true;
    }

    // Reads one record into fields; returns the number of fields, or -1 with error set.
    int readRecord(std::array<QString, kFields>& fields, QString& error)
    {
        int count = 0;
        for (;;) {
            QString field;
            if (!readField(field, error))
                return -1;
            // Fields past the fourth are still parsed and counted but dropped, so the caller can
            // report the true number, such as 6 instead of 4.
            if (count < kFields)
                fields[static_cast<std::size_t>(count)] = std::move(field);
            ++count;
            // The end of the file closes a record as a line end does. After a trailing comma the
            // loop runs once more and yields an empty field, so "6,a,b," has four.
            if (atEnd() || skipLineEnd())
                return count;
            ++m_pos;  // the comma: readField stops only there otherwise
        }
    }

private:
    // The length of the line end at pos: 2 for CR LF, 1 for LF, else 0.
    [[nodiscard]] qsizetype lineEndAt(qsizetype pos) const noexcept
    {
        if (pos < m_bytes.size() && m_bytes[pos] == '\n')
            return 1;
        if (pos + 1 < m_bytes.size() && m_bytes[pos] == '\r' && m_bytes[pos + 1] == '\n')
            return 2;
        return 0;
    }

    QString lineError(qsizetype line, const QString& reason)
    {
        m_errorLine = line;
        return QCoreApplication::translate("diskory::Files", "line %1: %2").arg(line).arg(reason);
    }

    // A field from the reading position up to the comma, line end or end of file after it.
    bool readField(QString& field, QString& error)
    {
        if (!atEnd() && m_bytes[m_pos] == '"')
            return readQuotedField(field, error);
        const qsizetype start = m_pos;
        for (; !atEnd(); ++m_pos) {
            const char c = m_bytes[m_pos];
            // This has to come before the carriage return test below: the CR of a CR LF ends the
            // field here, so only a lone CR reaches that error.
            if (c == ',' || c == '\n' || lineEndAt(m_pos) != 0)
                break;
            if (c == '"') {
                error = lineError(m_line, QCoreApplication::translate("diskory::Files", "a double quote inside a field that is not in quotes"));
                return false;
            }
            if (c == '\r') {
                error = lineError(m_line, QCoreApplication::translate("diskory::Files", "a carriage return inside a field that is not in quotes"));
                return false;
            }
        }
        field = decodeText(m_bytes.sliced(start, m_pos - start), m_encoding);
        return true;
    }

    // Copies the text in pieces, each running up to the next quote. For "a""b" the first piece is
    // a, the doubled quote adds one quote character, the next piece is b, and the quote after it
    // closes the field.
    bool readQuotedField(QString& field, QString& error)
    {
        // An unclosed quote swallows the rest of the file, so its error names the line where the
        // field opened.
        const qsizetype openingLine = m_line;
        ++m_pos;
        QByteArray text;
        for (;;) {
            const qsizetype start = m_pos;
            const void* quote = std::memchr(m_bytes.data() + m_pos, '"', static_cast<std::size_t>(m_bytes.size() - m_pos));
            if (quote == nullptr) {
                error = lineError(openingLine, QCoreApplication::translate("diskory::Files", "the double quote that opens a field here is never closed"));
                return false;
            }
            m_pos = static_cast<const char*>(quote) - m_bytes.data();
            // Line ends inside quotes bypass skipLineEnd, so they are counted here; otherwise
            // later errors would name lines too far up.
            countLines(start, m_pos);
            text.append(m_bytes.sliced(start, m_pos - start));
            ++m_pos;
            if (atEnd() || m_bytes[m_pos] != '"')
                break;
            text.append('"');  // a quote written twice
            ++m_pos;
        }
        if (!atEnd() && m_bytes[m_pos] != ',' && lineEndAt(m_pos) == 0) {
            error = lineError(m_line, QCoreApplication::translate("diskory::Files", "a field in double quotes goes on after its closing quote"));
            return false;
        }
        field = decodeText(text, m_encoding);
        return true;
    }

    // Counts the line ends in [from, to): CR LF, a lone LF and a lone CR are one each.
    void countLines(qsizetype from, qsizetype to) noexcept
    {
        for (qsizetype i = from; i < to; ++i) {
            const char c = m_bytes[i];
            // A CR directly before an LF is left for the LF to count, so CR LF adds 1 while CR CR
            // LF adds 2.
            if (c == '\n' || (c == '\r' && (i + 1 >= m_bytes.size() || m_bytes[i + 1] != '\n')))
                ++m_line;
        }
    }

    QByteArrayView m_bytes;
    qsizetype m_pos;
    TextEncoding m_encoding;
    qsizetype m_line = 1;
    qsizetype m_errorLine = 0;
};

// An optional sign and decimal digits within the 64-bit range, as in a catalogue file.
std::optional<QString> readKind(const QString& field, std::int64_t& value)
{
    const QByteArray digits = field.toLatin1();
    const char* first = digits.constData();
    const char* last = first + digits.size();
    // from_chars accepts a minus but no plus, so one leading plus is skipped. A plus alone or
    // "+-5" keeps it and fails as not a number.
    if (first != last && *first == '+' && last - first > 1 && first[1] != '-')
        ++first;
    const auto [end, problem] = std::from_chars(first, last, value);
    // from_chars reads on through digits that overflow, so end shows whether something else
    // follows them. Twenty nines are out of range, but twenty nines and an x are not a number.
    if (first == last || end != last || problem == std::errc::invalid_argument)
        return QCoreApplication::translate("diskory::Files", "is not a number");
    if (problem == std::errc::result_out_of_range)
        return QCoreApplication::translate("diskory::Files", "is out of range");
    return std::nullopt;
}

LoadResult failure(const QString& fileName, const QString& reason, qsizetype line)
{
    LoadResult result;
    result.error = loadError(fileName, reason);
    result.errorLine = line;
    return result;
}

} // namespace

bool writeCsvFile(QIODevice& device, const Catalogue& catalogue)
{
    LineWriter out(device);
    out.raw(kCsvHeader);
    out.endLine();
    // An empty catalogue gives the header alone, which readCsvFile loads as a catalogue without
    // rows.
    for (const CatalogueEntry& row : catalogue) {
        out.number(static_cast<std::int64_t>(row.StateIndex));
        out.raw(",");
        out.csvField(row.Caption);
        out.raw(",");
        out.csvField(row.Size);
        out.raw(",");
        out.csvField(row.Path);
        out.endLine();
    }
    return out.finish();
}

std::optional<QString> saveCsvFile(const QString& fileName, const Catalogue& catalogue)
{
    return saveAtomically(fileName, [&](QIODevice& device) { return writeCsvFile(device, catalogue); });
}

bool startsWithCsvHeader(QByteArrayView bytes) noexcept
{
    bytes = withoutByteOrderMark(bytes);
    if (!bytes.startsWith(kHeader))
        return false;
    const QByteArrayView rest = bytes.sliced(kHeader.size());
    // The header must fill its line: with "kind,caption,size,path,note" the rest starts with a
    // comma and the answer is false.
    return rest.isEmpty() || rest.startsWith("\n") || rest.startsWith("\r\n");
}

LoadResult readCsvFile(QByteArrayView bytes, const QString& fileName)
{
    try {
        if (!startsWithCsvHeader(bytes))
            return failure(fileName, QCoreApplication::translate("diskory::Files", "line 1: the first line is not %1").arg(QLatin1StringView(kCsvHeader)), 1);
        // startsWithCsvHeader strips the mark only from its own copy of the view. It has to go
        // here too, since the reader starts at the header's length, 22, and a mark would move the
        // header's end to 25.
        bytes = withoutByteOrderMark(bytes);
        CsvReader reader(bytes, kHeader.size(), catalogueEncoding(bytes));
        reader.skipLineEnd();

        LoadedCatalogue loaded;
        std::array<QString, kFields> fields;
        QString error;
        while (!reader.atEnd()) {
            if (reader.skipLineEnd())
                continue;  // an empty line
            const qsizetype line = reader.line();
            const int count = reader.readRecord(fields, error);
            if (count < 0)
                return failure(fileName, error, reader.errorLine());
            if (count != kFields)
                return failure(fileName,
                               QCoreApplication::translate("diskory::Files", "line %1: %2 instead of 4 (kind,caption,size,path)")
                                   .arg(QString::number(line),
                                        count == 1 ? QCoreApplication::translate("diskory::Files", "1 field") : QCoreApplication::translate("diskory::Files", "%1 fields").arg(count)),
                               line);
            std::int64_t kind = 0;
            // The texts go into arg in one call, so a field that itself contains %3 is shown as it
            // is and not filled in.
            if (const std::optional<QString> problem = readKind(fields[0], kind))
                return failure(fileName, QCoreApplication::translate("diskory::Files", "line %1: \"%2\" %3").arg(QString::number(line), fields[0], *problem),
                               line);
            // No 64-bit number is refused as a kind: 65539 becomes 3, while 9 and -1 become 6. The
            // moved-from strings can be reused, as a four-field record assigns all of them again.
            loaded.catalogue.append({std::move(fields[1]), kindCodeOf(kind), std::move(fields[2]), std::move(fields[3])});
        }
        LoadResult result;
        result.loaded = std::move(loaded);
        return result;
    } catch (const std::bad_alloc&) {
        // Running out of memory is not the fault of one line, so errorLine is 0.
        return failure(fileName, QCoreApplication::translate("diskory::Files", "Not enough memory"), 0);
    }
}

} // namespace diskory
