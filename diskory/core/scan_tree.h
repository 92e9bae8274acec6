#pragma once
// The tree a scan builds while it walks, and what each listed folder keeps for its rows. Private to
// diskory/core: the walk (scanner.cpp) fills it, the row builder (scan_rows.h) turns it into rows.
//
// Nodes are owned by the scan's readers and live until the scan ends; a node points to its parent,
// never to its children (a listed folder's Listing names the subfolders it lists).

#include "diskory/core/dir_handle.h"
#include "diskory/core/size_text.h"

#include <sys/types.h>

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace diskory::detail {

struct DirNode;

// One row of a listed folder, kept compact until the catalogue is built.
struct RowRecord {
    std::uint32_t nameOffset;
    std::uint32_t nameLength;
    std::int64_t size;      // file rows
    const DirNode* folder;  // folder rows: the subfolder whose tree sum is the size
};

// What a listed folder contributes, in its own reading order.
struct Listing {
    std::string names;
    std::vector<RowRecord> rows;
    std::vector<DirNode*> subfolders;  // those that are listed one level deeper
};

// A folder of the tree. Name, parent, base and level are set when it is found and never change;
// the device is the parent's, and the inode 0, until the one thread that reads the folder opens it
// and sets them. The tree sum is complete once `pending` (its own read plus its unfinished
// subfolders) reaches 0.
//
// A folder is opened by its path below `base`: the nearest ancestor that keeps its handle open
// for the folders below it, or the start folder (base null). A folder keeps its handle while some
// of the folders that open from it have not yet been opened (`handleUsers` of them) and only while
// the scan's budget of handles allows; otherwise its subfolders open from its own base.
struct DirNode {
    DirNode(const DirNode* parent_, DirNode* base_, std::string name_, int level_, dev_t device_)
        : parent(parent_), base(base_), name(std::move(name_)), level(level_), device(device_)
    {
    }

    const DirNode* parent;
    DirNode* base;
    std::string name;
    int level;
    dev_t device;     // the subfolders' readers see these two only after they are set, through
    ino_t inode = 0;  // the queue's lock
    std::atomic<std::int64_t> sum{0};
    std::atomic<std::int32_t> pending{1};
    std::atomic<bool> complete{false};
    std::unique_ptr<Listing> listing;  // set by the one thread that lists the folder
    Fd handle;                         // set by the thread that read it; closed by its last user
    std::atomic<std::int32_t> handleUsers{0};
};

// Adds amount to a tree sum, held at the largest 64-bit value (see saturatingAdd).
inline void addToSum(std::atomic<std::int64_t>& sum, std::int64_t amount)
{
    std::int64_t old = sum.load(std::memory_order_relaxed);
    while (!sum.compare_exchange_weak(old, saturatingAdd(old, amount), std::memory_order_relaxed)) {
    }
}

// The path of a node below `from` (one of its ancestors, or null for the start folder), as the file
// system spells it ("" for the start itself).
void relativeBytes(const DirNode& node, const DirNode* from, std::string& out);

// The path below the start folder as text, ending in "/" ("" for the start).
[[nodiscard]] QString relativeText(const DirNode& node);

} // namespace diskory::detail
