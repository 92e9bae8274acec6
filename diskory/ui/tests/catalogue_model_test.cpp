/*
 * Checks CatalogueModel through the item-model interface: its structure and signals across fills
 * and clears, its three text columns, the picture on each name and the way a whole catalogue is
 * swapped in. Each test builds its own model and fills it with replaceCatalogue(), two of them
 * from the shared three-row sample. The expected icons come from stateIcon(), so model and icon
 * set are compared directly.
 */
#include "diskory/ui/catalogue_model.h"

#include "diskory/ui/icons.h"
#include "qt_printers.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace diskory {
namespace {

Catalogue sampleCatalogue()
{
    return Catalogue({
        {QStringLiteral("Docs"), 2, QStringLiteral("3KB"), QStringLiteral("/Docs")},
        {QStringLiteral("a.txt"), 6, QStringLiteral("10Byte"), QStringLiteral("/Docs/a.txt")},
        {QStringLiteral("Top"), 0, QStringLiteral("0"), QStringLiteral("/")},
    });
}

TEST(CatalogueModel, PassesTheModelTesterThroughFillsAndClears)
{
    CatalogueModel model;
    // The tester listens to the model's signals and aborts the program at the first broken rule,
    // so the steps below need few checks of their own.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    model.replaceCatalogue(sampleCatalogue());
    // An empty catalogue in between covers both the change from filled to empty and the one from
    // empty to filled.
    model.replaceCatalogue(Catalogue{});
    model.replaceCatalogue(sampleCatalogue());
    model.clear();
    EXPECT_EQ(model.rowCount(), 0);
}

TEST(CatalogueModel, ShowsTheThreeColumnsOfEachRow)
{
    CatalogueModel model;
    model.replaceCatalogue(sampleCatalogue());
    // ASSERT ends the test here on a mismatch, since the lookups below need these rows and
    // columns.
    ASSERT_EQ(model.rowCount(), 3);
    ASSERT_EQ(model.columnCount(), 3);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Path"));
    EXPECT_EQ(model.index(1, 0).data().toString(), QStringLiteral("a.txt"));
    EXPECT_EQ(model.index(1, 1).data().toString(), QStringLiteral("10Byte"));
    EXPECT_EQ(model.index(1, 2).data().toString(), QStringLiteral("/Docs/a.txt"));
    // No row has children: the list is flat.
    EXPECT_FALSE(model.index(0, 0, model.index(0, 0)).isValid());
    EXPECT_EQ(model.rowCount(model.index(0, 0)), 0);
}

TEST(CatalogueModel, DecoratesTheNameWithTheRowsStatePicture)
{
    CatalogueModel model;
    Catalogue catalogue;
    // The codes 0 to 6 have pictures of their own; 7 and -1 lie just outside on either side.
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, -1})
        catalogue.append({QStringLiteral("row"), code, QStringLiteral("0"), QStringLiteral("/")});
    model.replaceCatalogue(std::move(catalogue));
    for (int row = 0; row < model.rowCount(); ++row) {
        SCOPED_TRACE(row);
        const int code = model.catalogue()[static_cast<std::size_t>(row)].StateIndex;
        const QVariant decoration = model.index(row, 0).data(Qt::DecorationRole);
        ASSERT_TRUE(decoration.canConvert<QIcon>());
        const QIcon icon = decoration.value<QIcon>();
        EXPECT_FALSE(icon.isNull());
        // Codes outside 0..6 show the plain-entry picture rather than nothing.
        const int expected = (code >= 0 && code <= 6) ? code : 6;
        // Copies of one QIcon share a cache key, so equal keys show that the model hands out the
        // same icon; the rows with 7 and -1 must match picture 6.
        EXPECT_EQ(icon.cacheKey(), stateIcon(expected).cacheKey());
        EXPECT_FALSE(model.index(row, 1).data(Qt::DecorationRole).isValid());
    }
    // Seven distinct pictures that really draw.
    for (int code = 0; code <= 6; ++code) {
        SCOPED_TRACE(code);
        const QImage image = stateIcon(code).pixmap(16, 16).toImage();
        EXPECT_EQ(image.size(), QSize(16, 16));
        EXPECT_NE(image.pixel(8, 8), image.pixel(0, 0)) << "the picture is blank";
        // Comparing only with lower codes covers each of the 21 pairs once.
        for (int other = 0; other < code; ++other)
            EXPECT_NE(stateIcon(other).cacheKey(), stateIcon(code).cacheKey());
    }
}

TEST(CatalogueModel, ReplacingIsOneResetNotARowAtATime)
{
    CatalogueModel model;
    // The spies are attached before the fill, so they catch every signal it sends.
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    Catalogue big;
    for (int i = 0; i < 1000; ++i)
        big.append({QString::number(i), 6, QStringLiteral("1KB"), QStringLiteral("/x")});
    model.replaceCatalogue(std::move(big));
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(model.rowCount(), 1000);
}

} // namespace
} // namespace diskory
