/*
 * Checks how a catalogue's rows shift and copy under editing, and that indices out of range throw.
 */
#include "diskory/core/catalogue.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace diskory {
namespace {

CatalogueEntry row(const char* caption) { return {QString::fromUtf8(caption), kPlainEntry, "0Byte", "/"}; }

TEST(Catalogue, InsertRemoveAssign)
{
    Catalogue c;
    c.append(row("a"));
    c.append(row("c"));
    c.insert(1, row("b"));
    ASSERT_EQ(c.count(), 3u);
    EXPECT_EQ(c.at(1).Caption, "b");
    c.assign(0, 2);
    EXPECT_EQ(c.at(0), c.at(2));
    c.remove(1);
    EXPECT_EQ(c.count(), 2u);
    // Two rows are left here: 5 is past the end for insert, and 2, the count itself, names no row
    // to remove.
    EXPECT_THROW(c.insert(5, row("x")), std::out_of_range);
    EXPECT_THROW(c.remove(2), std::out_of_range);
    c.clear();
    EXPECT_TRUE(c.empty());
}

} // namespace
} // namespace diskory
