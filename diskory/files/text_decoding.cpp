/*
 * Turns the bytes of a catalogue file into text in two steps: catalogueEncoding() picks one
 * encoding for the whole input, then decodeText() converts with it. A single malformed sequence
 * makes everything Windows-1252, which can decode every byte; empty or pure ASCII input counts as
 * UTF-8. Callers that pass Utf8 to decodeText() are expected to have checked the bytes.
 */
#include "diskory/files/text_decoding.h"

#include <cstdint>
#include <cstring>

namespace diskory {
namespace {

constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 0x88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 0x98
};

} // namespace

QString fromWindows1252(QByteArrayView bytes)
{
    // Each byte gives exactly one UTF-16 unit, so the size is known and the loop fills every unit
    // left uninitialized here.
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes) {
        // char may be signed; without the cast 0x80 would be negative and miss the table.
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte};
    }
    return text;
}

bool isValidUtf8(QByteArrayView bytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* const end = p + bytes.size();
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p != end) {
        // Eight ASCII bytes at a time: most of a catalogue file is ASCII.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            // A set top bit marks a non-ASCII byte, whatever the machine's byte order. p stays
            // put, and the code below takes the word byte by byte.
            if ((word & 0x8080808080808080u) != 0)
                break;
            p += 8;
        }
        if (p == end)
            break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        qsizetype length;
        unsigned char low = 0x80;  // the range of the second byte
        unsigned char high = 0xBF;
        // 0xC0 and 0xC1 could only start overlong forms, so they end in the last branch, like
        // stray continuation bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0)
                low = 0xA0;  // no overlong forms
            else if (c == 0xED)
                high = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;  // nothing above U+10FFFF
        } else {
            return false;
        }
        // The length is tested first, so p[1] is never read past the end. ED A0 80 fails here:
        // 0xA0 is above 0x9F.
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (qsizetype i = 2; i < length; ++i)
            if (!continuation(p[i]))
                return false;
        p += length;
    }
    return true;
}

TextEncoding catalogueEncoding(QByteArrayView bytes) noexcept
{
    return isValidUtf8(bytes) ? TextEncoding::Utf8 : TextEncoding::Windows1252;
}

QString decodeText(QByteArrayView bytes, TextEncoding encoding)
{
    if (encoding == TextEncoding::Windows1252)
        return fromWindows1252(bytes);
    // QString::fromUtf8 drops a leading byte order mark; inside a file it is a character.
    static constexpr QByteArrayView kBom("\xef\xbb\xbf");
    if (!bytes.startsWith(kBom))
        return QString::fromUtf8(bytes);
    QString text;
    // A loop, because fromUtf8 would also drop a second mark that had become the first.
    while (bytes.startsWith(kBom)) {
        text.append(QChar(0xFEFF));
        bytes = bytes.sliced(kBom.size());
    }
    return text + QString::fromUtf8(bytes);
}

} // namespace diskory
