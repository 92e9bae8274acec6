#include "diskory/files/catalogue_file.h"

#include "common/parallel.h"
#include "diskory/core/size_text.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/line_writer.h"
#include "diskory/files/text_decoding.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QIODevice>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <string_view>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace diskory {
namespace {

// Catalogues of fewer rows are written, and their texts decoded, on one thread: starting the
// others would cost more.
constexpr std::size_t kMinRowsForEncodingThreads = 16384;
constexpr std::size_t kRowsPerRun = 2048;
constexpr unsigned kMaxEncodingThreads = 8;
constexpr qsizetype kRunBufferSize = qsizetype{1} << 18;

// A catalogue file is read whole into memory; beyond this it is refused rather than risk running
// out of memory (a million-row catalogue is about 80 MB).
constexpr qint64 kMaxFileSize = qint64{1} << 30;
// The number of characters that form a number on an integer line; the rest of the line is skipped.
constexpr qsizetype kMaxNumberLength = 32;
// Size texts repeat (a scan makes a few thousand different ones at most), so they are shared
// rather than allocated once per row; the bounds keep the table small for any file.
constexpr qsizetype kMaxSharedTextLength = 24;
constexpr qsizetype kMaxSharedTexts = 1 << 16;

// Eight bytes at a time: a byte is a line feed where it XORs to zero with '\n'.
std::size_t countLineFeeds(QByteArrayView bytes) noexcept
{
    constexpr std::uint64_t kLineFeeds = 0x0A0A0A0A0A0A0A0Au;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    std::size_t count = 0;
    qsizetype i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + i, 8);
        const std::uint64_t x = word ^ kLineFeeds;
        const std::uint64_t nonZero = ((x & kLow7) + kLow7) | x;
        count += static_cast<std::size_t>(std::popcount(~nonZero & ~kLow7));
    }
    for (; i < bytes.size(); ++i)
        count += bytes[i] == '\n';
    return count;
}

// Room for the rows of a file of bytes, judged by its line ends (four per row). Only a hint: a
// file can have far fewer rows than that, so a failure to reserve is no failure to load.
template <typename Row>
void reserveRows(std::vector<Row>& rows, QByteArrayView bytes)
{
    const auto count = countLineFeeds(bytes) / 4;
    try {
        rows.reserve(std::min<std::size_t>(count, std::size_t{1} << 24));
    } catch (const std::bad_alloc&) {
    }
}

// Decodes texts that are likely to repeat (size texts: a scan makes a few thousand different ones
// at most) into shared copies of the earlier ones. One per thread.
class SharedTexts {
public:
    explicit SharedTexts(TextEncoding encoding) : m_encoding(encoding) {}

    QString decode(QByteArrayView line)
    {
        if (line.size() > kMaxSharedTextLength)
            return decodeText(line, m_encoding);
        const QByteArray key = QByteArray::fromRawData(line.data(), line.size());
        if (const auto it = m_shared.constFind(key); it != m_shared.cend())
            return *it;
        QString text = decodeText(line, m_encoding);
        if (m_shared.size() < kMaxSharedTexts)
            m_shared.insert(QByteArray(line.data(), line.size()), text);
        return text;
    }

private:
    TextEncoding m_encoding;
    QHash<QByteArray, QString> m_shared;
};

// Reads the lines of a catalogue file by its rules: a line ends at CR LF, a lone CR or a lone LF;
// at the end of the file a text line reads empty and an integer line 0. Works on the bytes; text
// lines are handed back as they lie in the bytes, for each to be decoded on its own in the
// encoding chosen for the whole file.
class LineReader {
public:
    LineReader(QByteArrayView bytes, TextEncoding encoding) : m_bytes(bytes), m_encoding(encoding) {}

    [[nodiscard]] bool atEnd() const noexcept { return m_pos >= m_bytes.size(); }

    QString readText() { return decodeText(restOfLine(), m_encoding); }

    // The bytes of a text line, valid as long as the file's bytes are.
    QByteArrayView readTextBytes() { return restOfLine(); }

    struct Number {
        std::int64_t value = 0;
        QString error;  // empty when the number converted
    };

    // Blanks and control characters, line ends included, are skipped up to the number; the rest
    // of the number's line is skipped after it.
    Number readInteger()
    {
        while (!atEnd() && static_cast<unsigned char>(m_bytes[m_pos]) <= ' ') {
            if (m_bytes[m_pos] == '\r' || m_bytes[m_pos] == '\n')
                skipLineEnd();
            else
                ++m_pos;
        }
        if (atEnd())
            return {};
        const qsizetype start = m_pos;
        const qsizetype numberLine = m_line;
        qsizetype characters = 0;
        while (!atEnd() && static_cast<unsigned char>(m_bytes[m_pos]) > ' ') {
            // In UTF-8 only a byte that starts a sequence starts a character.
            const bool startsCharacter =
                m_encoding != TextEncoding::Utf8 || (static_cast<unsigned char>(m_bytes[m_pos]) & 0xC0) != 0x80;
            if (startsCharacter && ++characters > kMaxNumberLength)
                break;
            ++m_pos;
        }
        const QByteArrayView token = m_bytes.sliced(start, m_pos - start);
        restOfLine();

        Number number;
        const Conversion conversion = convert(token, number.value);
        if (conversion != Conversion::Done) {
            // One arg() call, so that a % in the token is not taken for a place holder.
            number.error = QCoreApplication::translate("diskory::Files", "line %1: \"%2\" %3")
                               .arg(QString::number(numberLine), decodeText(token, m_encoding),
                                    conversion == Conversion::OutOfRange ? QCoreApplication::translate("diskory::Files", "is out of range")
                                                                         : QCoreApplication::translate("diskory::Files", "is not a number"));
            m_errorLine = numberLine;
        }
        return number;
    }

    [[nodiscard]] qsizetype errorLine() const noexcept { return m_errorLine; }

private:
    // The bytes up to the next line end; the line end is skipped.
    QByteArrayView restOfLine()
    {
        const qsizetype start = m_pos;
        m_pos = lineEnd(start);
        const QByteArrayView line = m_bytes.sliced(start, m_pos - start);
        skipLineEnd();
        return line;
    }

    // The position of the first CR or LF from `from` on, or the end. Searched window by window,
    // so that a file whose lines end in one of the two never makes the search for the other run
    // to the end of the file for every line.
    [[nodiscard]] qsizetype lineEnd(qsizetype from) const noexcept
    {
        constexpr qsizetype kWindow = 256;
        const char* const data = m_bytes.data();
        while (from < m_bytes.size()) {
            const qsizetype length = std::min(kWindow, m_bytes.size() - from);
            const void* lf = std::memchr(data + from, '\n', static_cast<std::size_t>(length));
            const qsizetype lfAt = lf ? static_cast<const char*>(lf) - data : from + length;
            if (const void* cr = std::memchr(data + from, '\r', static_cast<std::size_t>(lfAt - from)))
                return static_cast<const char*>(cr) - data;
            if (lf)
                return lfAt;
            from += length;
        }
        return m_bytes.size();
    }

    void skipLineEnd()
    {
        if (atEnd())
            return;
        if (m_bytes[m_pos] == '\r' && m_pos + 1 < m_bytes.size() && m_bytes[m_pos + 1] == '\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    enum class Conversion { Done, NotANumber, OutOfRange };

    // An optional sign and one or more decimal digits, within the 64-bit range.
    static Conversion convert(QByteArrayView token, std::int64_t& value)
    {
        qsizetype i = 0;
        const bool negative = !token.isEmpty() && token[0] == '-';
        if (!token.isEmpty() && (token[0] == '-' || token[0] == '+'))
            ++i;
        if (i == token.size())
            return Conversion::NotANumber;
        bool outOfRange = false;
        std::int64_t result = 0;
        for (; i < token.size(); ++i) {
            const char c = token[i];
            if (c < '0' || c > '9')
                return Conversion::NotANumber;
            const int digit = c - '0';
            // Accumulated towards the sign so that the most negative number converts too.
            if (outOfRange)
                continue;  // still looking for a character that is not a digit
            if (negative ? result < (std::numeric_limits<std::int64_t>::min() + digit) / 10
                         : result > (std::numeric_limits<std::int64_t>::max() - digit) / 10)
                outOfRange = true;
            else
                result = negative ? result * 10 - digit : result * 10 + digit;
        }
        if (outOfRange)
            return Conversion::OutOfRange;
        value = result;
        return Conversion::Done;
    }

    QByteArrayView m_bytes;
    TextEncoding m_encoding;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    qsizetype m_errorLine = 0;
};

// A row as the first pass of a load finds it: its kind code and where its texts lie.
struct RowLines {
    int kind;
    QByteArrayView caption;
    QByteArrayView size;
    QByteArrayView path;
};

// The second pass: the rows' texts decoded, a large catalogue's in runs on several threads, each
// with its own shared size texts. rows has the size of lines.
void decodeRows(const std::vector<RowLines>& lines, std::vector<CatalogueEntry>& rows, TextEncoding encoding)
{
    const auto decodeRun = [&](std::size_t first, std::size_t last) {
        SharedTexts sizes(encoding);
        for (std::size_t i = first; i < last; ++i) {
            CatalogueEntry& row = rows[i];
            row.StateIndex = lines[i].kind;
            row.Caption = decodeText(lines[i].caption, encoding);
            row.Size = sizes.decode(lines[i].size);
            row.Path = decodeText(lines[i].path, encoding);
        }
    };
    if (lines.size() < kMinRowsForEncodingThreads) {
        decodeRun(0, lines.size());
        return;
    }
    const std::size_t tasks = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxEncodingThreads);
    const std::size_t share = (lines.size() + tasks - 1) / tasks;
    common::runTasks(tasks, [&](std::size_t task) {
        decodeRun(std::min(lines.size(), task * share), std::min(lines.size(), (task + 1) * share));
    });
}

LoadResult failure(const QString& fileName, const QString& reason, qsizetype line = 0)
{
    LoadResult result;
    result.error = loadError(fileName, reason);
    result.errorLine = line;
    return result;
}

// Opens file for reading if it is a regular file; otherwise returns why not. The name is looked
// at before anything is opened, then the file is opened without waiting (an ordinary open of a
// pipe waits for a writer) and looked at again, in case another file took its place meanwhile.
std::optional<QString> openRegularFile(QFile& file)
{
    const QString notRegular = QCoreApplication::translate("diskory::Files", "Not a regular file");
    const QByteArray name = QFile::encodeName(file.fileName());
    struct stat info{};
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode))
        return notRegular;
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (::fstat(fd, &info) != 0) {
        const int error = errno;
        ::close(fd);
        return QString::fromLocal8Bit(std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        return notRegular;
    }
    (void)::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return file.errorString();
    }
    return std::nullopt;
}

} // namespace

namespace {

// The four lines of each row in [first, last).
void writeRows(LineWriter& out, const std::vector<CatalogueEntry>& rows, std::size_t first, std::size_t last)
{
    // A large catalogue's texts lie all over memory, in the order they were made rather than the
    // order of the rows: asking for those of a row a little ahead keeps the writer from waiting
    // on each one (a third faster on a scan of /usr).
    for (std::size_t i = first; i < last; ++i) {
        if (i + 16 < last) {
            __builtin_prefetch(rows[i + 16].Path.constData());
            __builtin_prefetch(rows[i + 16].Caption.constData());
        }
        const CatalogueEntry& row = rows[i];
        out.number(static_cast<std::int64_t>(row.StateIndex));
        out.endLine();
        out.oneLineText(row.Caption);
        out.endLine();
        out.oneLineText(row.Size);
        out.endLine();
        out.oneLineText(row.Path);
        out.endLine();
    }
}

// Collects what a LineWriter hands it, to be taken out in one piece.
class ByteSink final : public QIODevice {
public:
    ByteSink() { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    [[nodiscard]] QByteArray take() { return std::exchange(m_bytes, QByteArray()); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        m_bytes.append(data, size);
        return size;
    }

private:
    QByteArray m_bytes;
};

// A worker's own writer of runs: each run's lines, taken out in one piece.
class RunEncoder {
public:
    explicit RunEncoder(const std::vector<CatalogueEntry>& rows) : m_rows(rows), m_out(m_sink, kRunBufferSize) {}

    void operator()(QByteArray& bytes, std::size_t run)
    {
        writeRows(m_out, m_rows, run * kRowsPerRun, std::min(m_rows.size(), (run + 1) * kRowsPerRun));
        (void)m_out.finish();  // a sink in memory takes everything
        bytes = m_sink.take();
    }

private:
    const std::vector<CatalogueEntry>& m_rows;
    ByteSink m_sink;
    LineWriter m_out;
};

// Encoding the texts is most of the writing, so a large catalogue's rows are encoded in runs on
// several threads while this one writes the runs in order. At most two runs per thread wait
// encoded beside the one being written, so the memory this takes stays small whatever the
// catalogue's size.
bool writeRowsEncodedAhead(LineWriter& out, const std::vector<CatalogueEntry>& rows)
{
    const std::size_t runs = (rows.size() + kRowsPerRun - 1) / kRowsPerRun;
    const unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, kMaxEncodingThreads);
    std::vector<QByteArray> encoded(2 * std::size_t{threads} + 1);
    return common::writeInOrder(
        std::span(encoded), runs, threads, [&] { return RunEncoder(rows); },
        [&](QByteArray& bytes, std::size_t) {
            out.raw(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
            bytes = QByteArray();
            return true;
        });
}

} // namespace

StoredSettings StoredSettings::of(const CatalogueSettings& settings)
{
    return {settings.HeadLineText, settings.CDName, settings.TotalSize, settings.ScanPath, settings.Colours};
}

void StoredSettings::applyTo(CatalogueSettings& settings) const
{
    settings.HeadLineText = HeadLineText;
    settings.CDName = CDName;
    settings.TotalSize = TotalSize;
    settings.ScanPath = ScanPath;
    settings.Colours = Colours;
}

bool writeCatalogueFile(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    LineWriter out(device);
    const auto textLine = [&](const QString& text) {
        out.oneLineText(text);
        out.endLine();
    };
    const auto numberLine = [&](std::int64_t value) {
        out.number(value);
        out.endLine();
    };
    textLine(settings.HeadLineText);
    textLine(settings.CDName);
    numberLine(settings.TotalSize);
    textLine(settings.ScanPath);
    const ColourSet& colours = settings.Colours;
    for (Colour colour : {colours.DocTextColor, colours.DocBackColor, colours.HeadTextColor,
                          colours.HeadBackColor, colours.TableTextColor, colours.TableBackColor})
        numberLine(colour);
    const std::vector<CatalogueEntry>& rows = catalogue.rows();
    if (rows.size() < kMinRowsForEncodingThreads) {
        writeRows(out, rows, 0, rows.size());
        return out.finish();
    }
    return writeRowsEncodedAhead(out, rows) && out.finish();
}

std::optional<QString> SaveAll(const QString& fileName, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    return saveAtomically(fileName,
                          [&](QIODevice& device) { return writeCatalogueFile(device, catalogue, settings); });
}

LoadResult readCatalogueFile(QByteArrayView bytes, const QString& fileName)
{
    try {
        // A Ctrl-Z byte ends the file.
        if (const qsizetype eof = bytes.indexOf('\x1a'); eof >= 0)
            bytes = bytes.first(eof);
        const TextEncoding encoding = catalogueEncoding(bytes);
        if (encoding == TextEncoding::Utf8 && bytes.startsWith("\xef\xbb\xbf"))
            bytes = bytes.sliced(3);  // a byte order mark
        LineReader reader(bytes, encoding);

        LoadedCatalogue loaded;
        bool converted = true;
        QString reason;
        const auto integer = [&](auto& target) {
            if (!converted)
                return;
            LineReader::Number number = reader.readInteger();
            if (!number.error.isEmpty()) {
                converted = false;
                reason = std::move(number.error);
                return;
            }
            target = number.value;
        };

        StoredSettings& settings = loaded.settings;
        settings.HeadLineText = reader.readText();
        settings.CDName = reader.readText();
        integer(settings.TotalSize);
        settings.ScanPath = reader.readText();
        ColourSet& colours = settings.Colours;
        for (Colour* colour : {&colours.DocTextColor, &colours.DocBackColor, &colours.HeadTextColor,
                               &colours.HeadBackColor, &colours.TableTextColor, &colours.TableBackColor})
            integer(*colour);

        // 1. Where each row's lines lie, and its kind code: the reading rules need one pass from
        //    the start. 2. The texts decoded, which is most of the work, row by row on any thread.
        std::vector<RowLines> lines;
        reserveRows(lines, bytes);
        while (converted && !reader.atEnd()) {
            std::int64_t kind = 0;
            integer(kind);
            const QByteArrayView caption = reader.readTextBytes();
            const QByteArrayView size = reader.readTextBytes();
            lines.push_back({kindCodeOf(kind), caption, size, reader.readTextBytes()});
        }
        if (!converted)
            return failure(fileName, reason, reader.errorLine());
        loaded.catalogue.rows().resize(lines.size());
        decodeRows(lines, loaded.catalogue.rows(), encoding);

        LoadResult result;
        result.loaded = std::move(loaded);
        return result;
    } catch (const std::bad_alloc&) {
        return failure(fileName, QCoreApplication::translate("diskory::Files", "Not enough memory"));
    }
}

LoadResult LoadAll(const QString& fileName, LoadSource source)
{
    QFile file(fileName);
    if (source == LoadSource::RegularFileOnly) {
        if (const std::optional<QString> reason = openRegularFile(file))
            return failure(fileName, *reason);
    } else if (!file.open(QIODevice::ReadOnly)) {
        return failure(fileName, file.errorString());
    }
    return loadCatalogueFrom(file, fileName);
}

LoadResult loadCatalogueFrom(QIODevice& file, const QString& fileName)
{
    try {
        QByteArray bytes;
        if (std::optional<QString> error = readWholeFile(file, fileName, bytes)) {
            LoadResult result;
            result.error = std::move(*error);
            return result;
        }
        return readCatalogueFile(bytes, fileName);
    } catch (const std::bad_alloc&) {
        return failure(fileName, QCoreApplication::translate("diskory::Files", "Not enough memory"));
    }
}

std::optional<QString> readWholeFile(QIODevice& file, const QString& fileName, QByteArray& bytes)
{
    const auto tooLarge = [&] {
        return loadError(fileName,
                         QCoreApplication::translate("diskory::Files", "The file is larger than %1 bytes").arg(kMaxFileSize));
    };
    try {
        bytes.clear();
        if (!file.isSequential() && file.size() > kMaxFileSize)
            return tooLarge();
        // A file is read in one go; a device without a size (a pipe, /dev/zero) in chunks, so that
        // it stops at the limit too.
        qint64 chunk = file.isSequential() ? qint64{1} << 22 : file.size() + 1;
        for (;;) {
            const qsizetype before = bytes.size();
            bytes.resize(before + chunk);
            const qint64 n = file.read(bytes.data() + before, chunk);
            if (n < 0)
                return loadError(fileName, file.errorString());
            bytes.resize(before + n);
            if (n == 0)
                return std::nullopt;
            if (bytes.size() > kMaxFileSize)
                return tooLarge();
            chunk = qint64{1} << 22;
        }
    } catch (const std::bad_alloc&) {
        bytes.clear();
        return loadError(fileName, QCoreApplication::translate("diskory::Files", "Not enough memory"));
    }
}

int kindCodeOf(std::int64_t number) noexcept
{
    // Kind codes are 16-bit unsigned numbers in the file; the model's range is 0 to 6.
    const auto code = static_cast<std::uint16_t>(static_cast<std::uint64_t>(number));
    return std::min<int>(code, kPlainEntry);
}

QString loadedCaption(const QString& baseCaption, const StoredSettings& settings)
{
    return baseCaption + QLatin1String(" [") + settings.ScanPath + QLatin1String(" (") +
           SizeText(settings.TotalSize) + QLatin1String(")]");
}

} // namespace diskory
