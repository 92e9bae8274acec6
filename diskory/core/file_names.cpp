/*
 * Turns raw name bytes into text and tests text against masks; the two public functions share no
 * state. Decoding copies the ASCII prefix, then checks one sequence at a time. Matching runs
 * matchPlain on the whole pattern and, if that fails and the pattern ends in ".*", once more
 * without those two characters.
 */
#include "diskory/core/file_names.h"

namespace diskory {

QString decodeFileName(std::string_view bytes)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t size = bytes.size();
    std::size_t ascii = 0;
    while (ascii < size && data[ascii] < 0x80)
        ++ascii;
    if (ascii == size)
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(size));

    QString text;
    text.reserve(static_cast<qsizetype>(size));
    text.append(QLatin1StringView(bytes.data(), static_cast<qsizetype>(ascii)));
    // The bound is tested first, so a sequence cut off by the end of the name counts as invalid
    // and is not read past.
    auto continuation = [&](std::size_t at) { return at < size && (data[at] & 0xc0) == 0x80; };
    for (std::size_t i = ascii; i < size;) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            text.append(QChar(lead));
            ++i;
            continue;
        }
        // Length and the allowed range of the second byte, which rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        char32_t code = 0;
        // Leads 0x80 to 0xc1 and 0xf5 upwards match no branch, so length stays 0 and the byte is
        // invalid.
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            code = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            code = lead & 0x0f;
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            code = lead & 0x07;
            if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }
        bool valid = length != 0 && i + 1 < size && data[i + 1] >= low && data[i + 1] <= high;
        for (std::size_t k = 2; valid && k < length; ++k)
            valid = continuation(i + k);
        if (!valid) {
            text.append(QChar(QChar::ReplacementCharacter));
            // Only the lead is skipped and the next byte is tried afresh: E2 82 41 gives two
            // U+FFFD and then "A".
            ++i;
            continue;
        }
        for (std::size_t k = 1; k < length; ++k)
            code = (code << 6) | (data[i + k] & 0x3f);
        // UTF-16 needs two units here: F0 9F 98 80 gives 0x1f600, stored as D83D DE00.
        if (code >= 0x10000) {
            text.append(QChar(QChar::highSurrogate(code)));
            text.append(QChar(QChar::lowSurrogate(code)));
        } else {
            text.append(QChar(static_cast<char16_t>(code)));
        }
        i += length;
    }
    return text;
}

namespace {

char16_t folded(QChar c) { return c.toCaseFolded().unicode(); }

bool matchPlain(QStringView pattern, QStringView name)
{
    // Greedy match with one step back to the last "*": linear in practice, never exponential.
    qsizetype p = 0;
    qsizetype n = 0;
    qsizetype starP = -1;
    qsizetype starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == QLatin1Char('?') || folded(pattern[p]) == folded(name[n]))) {
            ++p;
            ++n;
        } else if (starP >= 0) {
            // The last star takes one more character and the pattern after it starts over: "*ab"
            // on "aab" fails at the second "a", then matches from index 1.
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

} // namespace

bool matchesWildcard(QStringView pattern, QStringView name)
{
    // Without this an empty pattern would match an empty name.
    if (pattern.isEmpty())
        return false;
    if (matchPlain(pattern, name))
        return true;
    // "x.*" also matches a name without an extension.
    return pattern.endsWith(QLatin1String(".*")) && matchPlain(pattern.chopped(2), name);
}

} // namespace diskory
