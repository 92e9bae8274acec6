#include "diskory/files/line_writer.h"

#include <QIODevice>

#include <charconv>

namespace diskory {
namespace {

// Large enough that a million-row catalogue goes out in a few dozen writes.
constexpr qsizetype FlushThreshold = qsizetype{1} << 20;

} // namespace

LineWriter::LineWriter(QIODevice& device)
    : m_device(device), m_encoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless)
{
    m_buffer.reserve(FlushThreshold + 4096);
}

void LineWriter::raw(std::string_view ascii)
{
    m_buffer.append(ascii.data(), static_cast<qsizetype>(ascii.size()));
    flushIfFull();
}

qsizetype LineWriter::appendEncoded(QStringView text)
{
    const qsizetype start = m_buffer.size();
    m_buffer.resize(start + m_encoder.requiredSpace(text.size()));
    char* end = m_encoder.appendToBuffer(m_buffer.data() + start, text);
    m_buffer.resize(end - m_buffer.constData());
    return start;
}

void LineWriter::text(QStringView text)
{
    appendEncoded(text);
    flushIfFull();
}

void LineWriter::oneLineText(QStringView text)
{
    const qsizetype start = appendEncoded(text);
    // In UTF-8 these bytes stand only for themselves, never inside a longer sequence.
    for (char* c = m_buffer.data() + start, *end = m_buffer.data() + m_buffer.size(); c != end; ++c)
        if (*c == '\r' || *c == '\n' || *c == '\x1a')
            *c = ' ';
    flushIfFull();
}

void LineWriter::htmlText(QStringView text)
{
    bool plain = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'&' || u == u'<' || u == u'>' || u == u'"') {
            plain = false;
            break;
        }
    }
    if (plain) {
        this->text(text);
        return;
    }
    qsizetype runStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char* entity = nullptr;
        switch (text[i].unicode()) {
        case u'&': entity = "&amp;"; break;
        case u'<': entity = "&lt;"; break;
        case u'>': entity = "&gt;"; break;
        case u'"': entity = "&quot;"; break;
        default: continue;
        }
        appendEncoded(text.sliced(runStart, i - runStart));
        m_buffer.append(entity);
        runStart = i + 1;
    }
    appendEncoded(text.sliced(runStart));
    flushIfFull();
}

void LineWriter::number(std::int64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr - digits);
    flushIfFull();
}

void LineWriter::number(std::uint64_t value)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    m_buffer.append(digits, result.ptr - digits);
    flushIfFull();
}

void LineWriter::blanks(qsizetype count)
{
    if (count > 0)
        m_buffer.append(count, ' ');
    flushIfFull();
}

void LineWriter::flushIfFull()
{
    if (m_buffer.size() >= FlushThreshold)
        flush();
}

bool LineWriter::flush()
{
    if (!m_failed && !m_buffer.isEmpty()) {
        qsizetype written = 0;
        while (written < m_buffer.size()) {
            const qint64 n = m_device.write(m_buffer.constData() + written, m_buffer.size() - written);
            if (n <= 0) {
                m_failed = true;
                break;
            }
            written += n;
        }
    }
    m_buffer.resize(0);  // keeps the capacity
    return !m_failed;
}

bool LineWriter::finish()
{
    return flush();
}

} // namespace diskory
