/*
 * Builds the new order in a second vector in one walk over the old rows; on reaching the target it
 * first puts out the marked rows from both sides of it, then the target. With four rows, selection
 * {3} and target 1, the old rows end up as 0, 3, 1, 2 and {0, 2, 3, 1} is returned.
 */
#include "diskory/core/move_rows.h"

#include <stdexcept>

namespace diskory {

std::vector<std::size_t> moveRowsBefore(std::vector<CatalogueEntry>& rows,
                                        std::span<const std::size_t> selected, std::size_t target)
{
    const std::size_t count = rows.size();
    // Both range checks come before the first move, so when they throw, rows is unchanged; an
    // empty catalogue throws for every target.
    if (target >= count)
        throw std::out_of_range("moveRowsBefore: target past the end");
    std::vector<bool> moving(count, false);
    for (std::size_t index : selected) {
        if (index >= count)
            throw std::out_of_range("moveRowsBefore: selected row past the end");
        moving[index] = true;
    }
    // The target never moves: it is the place the others are put before.
    moving[target] = false;

    std::vector<std::size_t> newIndex(count);
    std::vector<CatalogueEntry> result;
    result.reserve(count);
    for (std::size_t index = 0; index < count; ++index) {
        if (index == target) {
            for (std::size_t moved = 0; moved < count; ++moved) {
                if (!moving[moved])
                    continue;
                newIndex[moved] = result.size();
                result.push_back(std::move(rows[moved]));
            }
        }
        if (moving[index])
            continue;
        newIndex[index] = result.size();
        result.push_back(std::move(rows[index]));
    }
    rows = std::move(result);
    return newIndex;
}

} // namespace diskory
