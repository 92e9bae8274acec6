/*
 * Collects output as UTF-8 in one buffer and passes it to a device in large pieces. Every kind of
 * text or number first asks room for space, writes there and moves m_used on; the escaping methods
 * copy unchanged runs whole and replace only the characters between them. A failed write is
 * remembered, so callers can write without checking and need only look at the result of finish,
 * which must come last because it sends what is still buffered.
 */
#include "diskory/files/line_writer.h"

#include <QIODevice>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace diskory {

// The default is large enough that a million-row catalogue goes out in a few dozen writes.
LineWriter::LineWriter(QIODevice& device, qsizetype bufferSize)
    : m_device(device), m_buffer(static_cast<std::size_t>(bufferSize)), m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
}

// Does not move m_used; the caller does that after writing. With 90 of 100 bytes used, a request
// for 20 flushes first and returns the start of the buffer. The pointer holds only until the next
// call, which may flush or resize.
char* LineWriter::room(qsizetype size)
{
    if (m_used + size > static_cast<qsizetype>(m_buffer.size())) {
        flush();
        if (size > static_cast<qsizetype>(m_buffer.size()))
            m_buffer.resize(static_cast<std::size_t>(size));  // one text longer than the buffer
    }
    return m_buffer.data() + m_used;
}

void LineWriter::append(const char* bytes, qsizetype size)
{
    std::memcpy(room(size), bytes, static_cast<std::size_t>(size));
    m_used += size;
}

void LineWriter::raw(std::string_view ascii)
{
    append(ascii.data(), static_cast<qsizetype>(ascii.size()));
}

char* LineWriter::appendEncoded(QStringView text)
{
    // requiredSpace is an upper bound, so m_used is set from where the encoder really stopped. As
    // the space is reserved in one go, the encoded text lies unbroken in the buffer and the caller
    // can still edit it from the returned start.
    char* start = room(m_encoder.requiredSpace(text.size()));
    char* end = m_encoder.appendToBuffer(start, text);
    m_used = end - m_buffer.data();
    return start;
}

void LineWriter::text(QStringView text)
{
    appendEncoded(text);
}

namespace {

bool breaksLine(char c)
{
    return c == '\r' || c == '\n' || c == '\x1a';
}

// Whether any byte of [begin, end) is a CR, LF or Ctrl-Z, looked at eight bytes at a time: a word
// holds byte b where word ^ (b in every byte) has a zero byte.
bool hasLineBreakByte(const char* begin, const char* end)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kHighs = 0x8080808080808080;
    // A zero byte in x becomes 0xFF when 1 is taken away, and ~x keeps its high bit, so the result
    // is not zero. Bytes of 0x80 and above are masked out by ~x. A borrow can mark a wrong byte
    // only above a real zero byte, so the yes or no is still exact.
    const auto holds = [](std::uint64_t word, std::uint64_t byte) {
        const std::uint64_t x = word ^ (kOnes * byte);
        return ((x - kOnes) & ~x & kHighs) != 0;
    };
    const char* c = begin;
    for (; end - c >= 8; c += 8) {
        std::uint64_t word;
        // Copied because c need not be aligned for a 64-bit read.
        std::memcpy(&word, c, sizeof word);
        if (holds(word, '\r') | holds(word, '\n') | holds(word, '\x1a'))
            return true;
    }
    // The last bytes, at most seven.
    return std::any_of(c, end, breaksLine);
}

// The characters htmlText changes: " & < > and CR, LF, Ctrl-Z, as bits of one word.
constexpr std::uint64_t kHtmlSpecial = (std::uint64_t{1} << '"') | (std::uint64_t{1} << '&') | (std::uint64_t{1} << '<')
                                       | (std::uint64_t{1} << '>') | (std::uint64_t{1} << '\r')
                                       | (std::uint64_t{1} << '\n') | (std::uint64_t{1} << '\x1a');

bool isHtmlSpecial(char16_t c)
{
    // The test against 64 must come first, as shifting by the word's width or more is undefined.
    // The highest character in the mask, '>', is 62.
    return c < 64 && ((kHtmlSpecial >> c) & 1) != 0;
}

} // namespace

void LineWriter::oneLineText(QStringView text)
{
    char* const start = appendEncoded(text);
    // Taken after the encoding, which may have resized the buffer. The replacement is byte for
    // byte, so m_used stays right.
    char* const end = m_buffer.data() + m_used;
    // In UTF-8 these bytes stand only for themselves, never inside a longer sequence. Most texts
    // hold none, so a quick look comes first.
    if (hasLineBreakByte(start, end))
        std::replace_if(start, end, breaksLine, ' ');
}

void LineWriter::htmlText(QStringView text)
{
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isHtmlSpecial(text[i].unicode()))
            continue;
        std::string_view entity;
        // Must cover the same characters as kHtmlSpecial; one found only in the mask would reach
        // default and stay unescaped in its run. For a<b the output is a, then &lt;, then b.
        switch (text[i].unicode()) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'"': entity = "&quot;"; break;
        case u'\r':
        case u'\n':
        case u'\x1a': entity = " "; break;
        default: continue;
        }
        appendEncoded(text.sliced(runStart, i - runStart));
        raw(entity);
        runStart = i + 1;
    }
    appendEncoded(text.sliced(runStart));
}

void LineWriter::csvField(QStringView text)
{
    const auto needsQuotes = [](QChar c) { return c == u',' || c == u'"' || c == u'\r' || c == u'\n'; };
    // Most fields need no quotes and go out as they are, an empty one as nothing at all.
    if (std::none_of(text.begin(), text.end(), needsQuotes)) {
        appendEncoded(text);
        return;
    }
    raw("\"");
    qsizetype runStart = 0;
    // Each run ends with a quote and the next starts with the same one, which doubles it: a"b goes
    // out as a" and then "b, inside the outer quotes.
    for (qsizetype quote = text.indexOf(u'"'); quote >= 0; quote = text.indexOf(u'"', quote + 1)) {
        appendEncoded(text.sliced(runStart, quote + 1 - runStart));  // the quote once here ...
        runStart = quote;                                             // ... and again with the next run
    }
    appendEncoded(text.sliced(runStart));
    raw("\"");
}

void LineWriter::jsonString(QStringView text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    raw("\"");
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Everything else, including letters outside ASCII, is written as plain UTF-8.
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        appendEncoded(text.sliced(runStart, i - runStart));
        runStart = i + 1;
        switch (c) {
        case u'"': raw("\\\""); break;
        case u'\\': raw("\\\\"); break;
        case u'\b': raw("\\b"); break;
        case u'\f': raw("\\f"); break;
        case u'\n': raw("\\n"); break;
        case u'\r': raw("\\r"); break;
        case u'\t': raw("\\t"); break;
        default: {
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xf]};
            append(escape, sizeof escape);
        }
        }
    }
    appendEncoded(text.sliced(runStart));
    raw("\"");
}

void LineWriter::number(std::int64_t value)
{
    // The longest value, the smallest 64-bit integer, takes 20 characters with its sign, so
    // to_chars cannot run out of space.
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    append(digits, result.ptr - digits);
}

void LineWriter::number(std::uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    append(digits, result.ptr - digits);
}

void LineWriter::blanks(qsizetype count)
{
    // Callers may pass a negative count, for instance a width minus a longer text; without this
    // test memset would take it as a huge size.
    if (count <= 0)
        return;
    std::memset(room(count), ' ', static_cast<std::size_t>(count));
    m_used += count;
}

bool LineWriter::flush()
{
    qsizetype written = 0;
    // A device may accept only part of the bytes, so the rest is offered again. A write of 0 bytes
    // counts as failed, or the loop might never end.
    while (!m_failed && written < m_used) {
        const qint64 n = m_device.write(m_buffer.data() + written, m_used - written);
        if (n <= 0)
            m_failed = true;
        else
            written += n;
    }
    // Emptied even after a failure, so later output still finds room and is simply dropped.
    m_used = 0;
    return !m_failed;
}

bool LineWriter::finish()
{
    return flush();
}

} // namespace diskory
