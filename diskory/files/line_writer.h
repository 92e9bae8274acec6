#pragma once
// Buffered output of UTF-8 text lines, shared by the writers.
//
// Collects output in a buffer of about a megabyte and hands it to the device in large writes; a
// failed write is remembered and every later call becomes a no-op, so a writer can run to its end
// and ask once, through finish(), whether everything arrived.

#include <QStringEncoder>
#include <QStringView>

#include <cstdint>
#include <string_view>
#include <vector>

QT_BEGIN_NAMESPACE
class QIODevice;
QT_END_NAMESPACE

namespace diskory {

class LineWriter {
public:
    static constexpr qsizetype kDefaultBufferSize = qsizetype{1} << 20;

    explicit LineWriter(QIODevice& device, qsizetype bufferSize = kDefaultBufferSize);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;

    // ASCII text written as it stands.
    void raw(std::string_view ascii);
    // Any text, UTF-8 encoded, unchanged.
    void text(QStringView text);
    // Text for a one-line field: each CR, LF and Ctrl-Z becomes one blank.
    void oneLineText(QStringView text);
    // Text for an HTML page: & < > " become &amp; &lt; &gt; &quot;, and each CR, LF and Ctrl-Z one
    // blank.
    void htmlText(QStringView text);
    // A CSV field: the text as it stands, or in double quotes (each quote in it doubled) when it
    // holds a comma, a double quote, a CR or an LF.
    void csvField(QStringView text);
    // A JSON string: the text in double quotes, with " and \ escaped by a backslash, and every
    // control character below U+0020 as \b, \f, \n, \r, \t or \u00XX.
    void jsonString(QStringView text);
    void number(std::int64_t value);
    void number(std::uint64_t value);
    void blanks(qsizetype count);
    void endLine() { raw("\r\n"); }
    void lineFeed() { raw("\n"); }

    // Hands the rest of the buffer to the device. False when any write failed.
    [[nodiscard]] bool finish();

private:
    // Room for at least size more bytes at the end of the buffer, flushing it first if need be.
    char* room(qsizetype size);
    // Encodes text at the buffer's end; returns where the new bytes begin.
    char* appendEncoded(QStringView text);
    void append(const char* bytes, qsizetype size);
    bool flush();

    QIODevice& m_device;
    std::vector<char> m_buffer;
    qsizetype m_used = 0;
    QStringEncoder m_encoder;
    bool m_failed = false;
};

} // namespace diskory
