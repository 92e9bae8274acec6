#include "diskory/files/catalogue_file.h"

#include "diskory/core/sizetext.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/line_writer.h"
#include "diskory/files/text_decoding.h"

#include <QFile>

#include <algorithm>
#include <limits>
#include <new>

namespace diskory {
namespace {

// A catalogue file is read whole into memory; beyond this it is refused rather than risk running
// out of memory (a million-row catalogue is about 60 MB).
constexpr qint64 MaxFileSize = qint64{1} << 30;
// The number of characters that form a number on an integer line; the rest of the line is skipped.
constexpr qsizetype MaxNumberLength = 32;

// Reads the lines of a catalogue file by its rules: a line ends at CR LF, a lone CR or a lone LF;
// at the end of the text a text line reads empty and an integer line 0.
class LineReader {
public:
    explicit LineReader(QStringView text) : m_text(text) {}

    [[nodiscard]] bool atEnd() const noexcept { return m_pos >= m_text.size(); }

    QString readText()
    {
        const qsizetype start = m_pos;
        const char16_t* begin = m_text.utf16();
        const char16_t* end = begin + m_text.size();
        const char16_t* lineEnd =
            std::find_if(begin + start, end, [](char16_t c) { return c == u'\r' || c == u'\n'; });
        m_pos = lineEnd - begin;
        QString line = m_text.sliced(start, m_pos - start).toString();
        skipLineEnd();
        return line;
    }

    struct Number {
        std::int64_t value = 0;
        QString error;  // empty when the number converted
    };

    // Blanks and control characters, line ends included, are skipped up to the number; the rest
    // of the number's line is skipped after it.
    Number readInteger()
    {
        while (!atEnd() && m_text[m_pos].unicode() <= u' ') {
            if (m_text[m_pos] == u'\r' || m_text[m_pos] == u'\n')
                skipLineEnd();
            else
                ++m_pos;
        }
        if (atEnd())
            return {};
        const qsizetype start = m_pos;
        const qsizetype numberLine = m_line;
        while (!atEnd() && m_text[m_pos].unicode() > u' ' && m_pos - start < MaxNumberLength)
            ++m_pos;
        const QStringView token = m_text.sliced(start, m_pos - start);
        readText();  // the rest of the line

        Number number;
        const Conversion conversion = convert(token, number.value);
        if (conversion != Conversion::Done) {
            number.error = QStringLiteral("line %1: \"%2\" %3")
                               .arg(numberLine)
                               .arg(token)
                               .arg(conversion == Conversion::OutOfRange ? QLatin1String("is out of range")
                                                                        : QLatin1String("is not a number"));
            m_errorLine = numberLine;
        }
        return number;
    }

    [[nodiscard]] qsizetype errorLine() const noexcept { return m_errorLine; }

private:
    void skipLineEnd()
    {
        if (atEnd())
            return;
        if (m_text[m_pos] == u'\r' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == u'\n')
            ++m_pos;
        ++m_pos;
        ++m_line;
    }

    enum class Conversion { Done, NotANumber, OutOfRange };

    // An optional sign and one or more decimal digits, within the 64-bit range.
    static Conversion convert(QStringView token, std::int64_t& value)
    {
        qsizetype i = 0;
        const bool negative = !token.isEmpty() && token[0] == u'-';
        if (!token.isEmpty() && (token[0] == u'-' || token[0] == u'+'))
            ++i;
        if (i == token.size())
            return Conversion::NotANumber;
        bool outOfRange = false;
        std::int64_t result = 0;
        for (; i < token.size(); ++i) {
            const char16_t c = token[i].unicode();
            if (c < u'0' || c > u'9')
                return Conversion::NotANumber;
            const int digit = c - u'0';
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

    QStringView m_text;
    qsizetype m_pos = 0;
    qsizetype m_line = 1;
    qsizetype m_errorLine = 0;
};

// Kind codes are 16-bit unsigned numbers in the file; the model's range is 0 to 6.
int kindCode(std::int64_t number)
{
    const auto code = static_cast<std::uint16_t>(static_cast<std::uint64_t>(number));
    return std::min<int>(code, PlainEntry);
}

LoadResult failure(const QString& fileName, const QString& reason, qsizetype line = 0)
{
    LoadResult result;
    result.error = loadError(fileName, reason);
    result.errorLine = line;
    return result;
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
    for (const CatalogueEntry& row : catalogue) {
        numberLine(row.StateIndex);
        textLine(row.Caption);
        textLine(row.Size);
        textLine(row.Path);
    }
    return out.finish();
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
        const QString text = decodeCatalogueText(bytes);
        LineReader reader(text);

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

        while (converted && !reader.atEnd()) {
            CatalogueEntry row;
            std::int64_t kind = 0;
            integer(kind);
            row.StateIndex = kindCode(kind);
            row.Caption = reader.readText();
            row.Size = reader.readText();
            row.Path = reader.readText();
            loaded.catalogue.append(std::move(row));
        }
        if (!converted)
            return failure(fileName, reason, reader.errorLine());

        LoadResult result;
        result.loaded = std::move(loaded);
        return result;
    } catch (const std::bad_alloc&) {
        return failure(fileName, QStringLiteral("Not enough memory"));
    }
}

LoadResult LoadAll(const QString& fileName)
{
    try {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            return failure(fileName, file.errorString());
        QByteArray bytes;
        if (!file.isSequential() && file.size() > MaxFileSize)
            return failure(fileName, QStringLiteral("The file is larger than %1 bytes").arg(MaxFileSize));
        // Read in chunks so that a device without a size (a pipe, /dev/zero) stops at the limit too.
        constexpr qint64 Chunk = qint64{1} << 22;
        if (!file.isSequential())
            bytes.reserve(file.size() + Chunk);
        for (;;) {
            const qsizetype before = bytes.size();
            bytes.resize(before + Chunk);
            const qint64 n = file.read(bytes.data() + before, Chunk);
            if (n < 0) {
                return failure(fileName, file.errorString());
            }
            bytes.resize(before + n);
            if (n == 0)
                break;
            if (bytes.size() > MaxFileSize)
                return failure(fileName, QStringLiteral("The file is larger than %1 bytes").arg(MaxFileSize));
        }
        return readCatalogueFile(bytes, fileName);
    } catch (const std::bad_alloc&) {
        return failure(fileName, QStringLiteral("Not enough memory"));
    }
}

QString loadedCaption(const QString& baseCaption, const StoredSettings& settings)
{
    return baseCaption + QLatin1String(" [") + settings.ScanPath + QLatin1String(" (") +
           SizeText(settings.TotalSize) + QLatin1String(")]");
}

} // namespace diskory
