#include "diskory/core/scan_rows.h"

#include "common/parallel.h"
#include "diskory/core/file_names.h"
#include "diskory/core/order.h"
#include "diskory/core/shared_text.h"
#include "diskory/core/size_text.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string_view>

namespace diskory::detail {
namespace {

// Below this many rows per thread, making the rows on more threads costs more than it saves; and
// beyond eight threads the page faults of their new strings only queue up behind each other.
constexpr std::size_t kMinRowsPerThread = 4096;
constexpr std::size_t kMaxRowThreads = 8;

} // namespace

std::vector<CatalogueEntry> buildRows(DirNode& start, std::size_t listedFolders, unsigned threads,
                                      std::int64_t& totalSize)
{
    // 1. The listed folders in the order of a depth-first walk (a folder's rows, then its
    //    subfolders' listings in the order they were found), whatever order the threads read
    //    them in, each with the place of its first row.
    struct Block {
        const DirNode* node;
        std::unique_ptr<Listing> listing;
        QString relative;  // below the start folder, ending in "/" ("" for the start)
        std::size_t firstRow;
    };
    struct Pending {
        DirNode* node;
        QString relative;
    };
    const auto folderSize = [](const RowRecord& record) {
        return record.folder->complete.load(std::memory_order_acquire) ? record.folder->sum.load(std::memory_order_relaxed)
                                                                       : 0;
    };
    totalSize = 0;
    if (start.listing)
        for (const RowRecord& record : start.listing->rows)
            if (record.folder != nullptr)
                totalSize = saturatingAdd(totalSize, folderSize(record));

    std::vector<Block> blocks;
    blocks.reserve(listedFolders);
    std::vector<Pending> stack;
    stack.push_back({&start, QString()});
    std::size_t rowCount = 0;
    while (!stack.empty()) {
        Pending next = std::move(stack.back());
        stack.pop_back();
        if (next.node->listing == nullptr)
            continue;  // never listed: the scan was stopped first
        const Listing& listing = *next.node->listing;
        for (auto it = listing.subfolders.rbegin(); it != listing.subfolders.rend(); ++it) {
            QString relative;
            relative.reserve(next.relative.size() + static_cast<qsizetype>((*it)->name.size()) + 1);
            relative += next.relative;
            appendFileName(relative, (*it)->name);
            relative += QLatin1Char('/');
            stack.push_back({*it, std::move(relative)});
        }
        blocks.push_back({next.node, std::move(next.node->listing), std::move(next.relative), rowCount});
        rowCount += listing.rows.size();
    }

    // 2. The order by path, found from the tree before any row is made, so that the collation
    //    keys and the rows are never in memory together. Rows are numbered in the walk's order.
    const auto blockOf = [&](std::size_t row) {
        return std::prev(std::upper_bound(blocks.begin(), blocks.end(), row,
                                          [](std::size_t r, const Block& b) { return r < b.firstRow; }));
    };
    const auto nameOf = [](const Listing& listing, const RowRecord& record) {
        return std::string_view(listing.names.data() + record.nameOffset, record.nameLength);
    };
    std::vector<std::uint32_t> place = textOrder(rowCount, [&](std::size_t row, QString& out) {
        const Block& block = *blockOf(row);
        const Listing& listing = *block.listing;
        out.resize(0);
        out += QLatin1Char('/');
        out += block.relative;
        appendFileName(out, nameOf(listing, listing.rows[row - block.firstRow]));
    });
    {
        // From "the row that goes k-th" to "where row i goes", in place.
        std::vector<std::uint32_t> order = std::move(place);
        place.assign(rowCount, 0);
        for (std::size_t k = 0; k < rowCount; ++k)
            place[order[k]] = static_cast<std::uint32_t>(k);
    }

    // 3. The rows, made on the scan's threads, each taking an equal run of them in the walk's
    //    order and putting each row in its place. A thread frees each listing it has made all the
    //    rows of, so their memory goes to the rows; those shared by two threads go at the end.
    std::vector<CatalogueEntry> rows(rowCount);
    const auto fill = [&](std::size_t firstRow, std::size_t lastRow) {
        if (firstRow >= lastRow)
            return;
        const std::size_t partStart = firstRow;
        SharedSizeTexts sizeTexts;
        QString name;
        for (auto block = blockOf(firstRow); firstRow < lastRow; ++block) {
            const Listing& listing = *block->listing;
            const bool topLevel = block->node->level == 1;
            const QString& relative = block->relative;
            const std::size_t end = std::min(lastRow, block->firstRow + listing.rows.size());
            // The paths of a folder's rows share one buffer, each ending in a 0 as a string of its
            // own does: one allocation per folder instead of one per row, and a folder's texts
            // lie together for the writer. A name's UTF-16 length is at most its byte length.
            qsizetype room = 0;
            for (std::size_t i = firstRow; i < end; ++i)
                room += 2 + relative.size() + static_cast<qsizetype>(listing.rows[i - block->firstRow].nameLength);
            QString paths(room, Qt::Uninitialized);
            QChar* to = paths.data();
            for (; firstRow < end; ++firstRow) {
                const RowRecord& record = listing.rows[firstRow - block->firstRow];
                name.resize(0);
                appendFileName(name, nameOf(listing, record));
                QChar* const start = to;
                *to++ = QLatin1Char('/');
                to = std::copy(relative.cbegin(), relative.cend(), to);
                to = std::copy(name.cbegin(), name.cend(), to);
                const qsizetype pathLength = to - start;
                *to++ = QChar(0);
                CatalogueEntry& row = rows[place[firstRow]];
                row.Path = sharedSlice(paths, start, pathLength);
                row.Caption = sharedTail(row.Path, name.size());
                row.Size = sizeTexts(record.folder != nullptr ? folderSize(record) : record.size);
                // Top-level folders are headlines of level 3 in both modes.
                row.StateIndex = record.folder != nullptr && topLevel ? 2 : kPlainEntry;
            }
            if (block->firstRow >= partStart && block->firstRow + listing.rows.size() <= lastRow) {
                block->listing.reset();
                block->relative = QString();
            }
        }
    };
    const std::size_t parts = std::min<std::size_t>({threads, kMaxRowThreads,
                                                     std::max<std::size_t>(1, rowCount / kMinRowsPerThread)});
    const auto bound = [&](std::size_t part) { return rowCount * part / parts; };
    common::runTasks(parts, [&](std::size_t part) { fill(bound(part), bound(part + 1)); });
    return rows;
}

} // namespace diskory::detail
