/*
 * Packs catalogue rows into one byte string and reads them back, storing for a path just the bytes
 * that differ from the row before. Both directions carry the previous path along as UTF-8, so a
 * row can be read only after those ahead of it in its block. The encoder and the decoder must keep
 * the same field order.
 */
#include "row_blocks.h"

#include "find_rules.h"
#include "varint.h"

#include <QByteArray>

#include <algorithm>

namespace diskory::library {
namespace {

bool readBytes(std::string_view& in, std::uint64_t length, std::string_view& bytes)
{
    // Compared in 64 bits before the casts, so an oversized length from a damaged block fails
    // here.
    if (length > in.size())
        return false;
    bytes = in.substr(0, static_cast<std::size_t>(length));
    in.remove_prefix(static_cast<std::size_t>(length));
    return true;
}

void appendText(std::string& out, const QByteArray& utf8)
{
    appendVarint(out, static_cast<std::uint64_t>(utf8.size()));
    out.append(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString fromUtf8(std::string_view bytes)
{
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

std::string encodeBlock(std::span<const CatalogueEntry> rows)
{
    std::string block;
    QByteArray previous;
    for (const CatalogueEntry& row : rows) {
        const QByteArray path = row.Path.toUtf8();
        // After docs/a.txt, the path docs/b.txt shares 5 bytes and stores the other 5, b.txt. The
        // cut may fall inside a UTF-8 character, because the decoder joins the bytes before
        // converting them.
        const auto shared = static_cast<std::size_t>(
            std::mismatch(path.begin(), path.end(), previous.begin(), previous.end()).first - path.begin());
        appendVarint(block, static_cast<std::uint32_t>(row.StateIndex));
        appendVarint(block, shared);
        appendVarint(block, static_cast<std::uint64_t>(path.size()) - shared);
        block.append(path.constData() + shared, static_cast<std::size_t>(path.size()) - shared);
        const qsizetype slash = row.Path.lastIndexOf(QLatin1Char('/'));
        if (QStringView(row.Path).mid(slash + 1) == row.Caption) {
            appendVarint(block, 0);
        } else {
            const QByteArray caption = row.Caption.toUtf8();
            // Adding 1 keeps 0 free for the derived caption, so an empty caption that differs from
            // the path's tail is written as 1.
            appendVarint(block, static_cast<std::uint64_t>(caption.size()) + 1);
            block.append(caption.constData(), static_cast<std::size_t>(caption.size()));
        }
        appendText(block, row.Size.toUtf8());
        previous = path;
    }
    return block;
}

bool decodeBlock(std::string_view block, std::vector<CatalogueEntry>& rows)
{
    std::string path;
    while (!block.empty()) {
        std::uint64_t kind = 0;
        std::uint64_t shared = 0;
        std::uint64_t rest = 0;
        std::uint64_t caption = 0;
        std::uint64_t size = 0;
        std::string_view restBytes;
        std::string_view captionBytes;
        std::string_view sizeBytes;
        // Each read consumes its part of block, so the order matters. A shared count beyond the
        // previous path is refused, which means the first row must have 0, and caption is tested
        // before 1 is taken from it.
        if (!readVarint(block, kind) || !readVarint(block, shared) || shared > path.size() ||
            !readVarint(block, rest) || !readBytes(block, rest, restBytes) || !readVarint(block, caption) ||
            (caption > 0 && !readBytes(block, caption - 1, captionBytes)) || !readVarint(block, size) ||
            !readBytes(block, size, sizeBytes))
            return false;
        path.resize(static_cast<std::size_t>(shared));
        path.append(restBytes);
        CatalogueEntry entry;
        // Clamped while still 64 bits wide: a negative StateIndex was written as a large unsigned
        // number and comes back as kPlainEntry.
        entry.StateIndex = static_cast<int>(std::min<std::uint64_t>(kind, kPlainEntry));
        entry.Path = fromUtf8(path);
        entry.Caption = caption == 0 ? pathTail(entry.Path) : fromUtf8(captionBytes);
        entry.Size = fromUtf8(sizeBytes);
        rows.push_back(std::move(entry));
    }
    return true;
}

} // namespace diskory::library
