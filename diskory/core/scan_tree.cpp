/*
 * Rebuilds a folder's path by following parent links up the tree: as raw bytes for opening the
 * folder, and as decoded text for the callbacks.
 */
#include "diskory/core/scan_tree.h"

#include "diskory/core/file_names.h"

#include <cstring>

namespace diskory::detail {

void relativeBytes(const DirNode& node, const DirNode* from, std::string& out)
{
    out.clear();
    std::size_t length = 0;
    // Each name counts one slash, one more than the path needs: "a/bc" gives 3 + 2 = 5, resized to
    // 4.
    for (const DirNode* n = &node; n != from && n->parent != nullptr; n = n->parent)
        length += n->name.size() + 1;
    // Without this return, length - 1 would wrap around to a huge size.
    if (length == 0)
        return;
    out.resize(length - 1);
    std::size_t end = length - 1;
    for (const DirNode* n = &node; n != from && n->parent != nullptr; n = n->parent) {
        end -= n->name.size();
        std::memcpy(out.data() + end, n->name.data(), n->name.size());
        // Filled from the back; end reaches 0 at the topmost name, which takes no slash before it.
        if (end > 0)
            out[--end] = '/';
    }
}

QString relativeText(const DirNode& node)
{
    std::vector<const DirNode*> chain;
    // Gathers names deepest first, hence the reverse walk below.
    for (const DirNode* n = &node; n->parent != nullptr; n = n->parent)
        chain.push_back(n);
    QString text;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        text += decodeFileName((*it)->name);
        text += QLatin1Char('/');
    }
    return text;
}

} // namespace diskory::detail
