#include "diskory/core/shared_text.h"

#include "qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace diskory::detail {
namespace {

// Two paths side by side in one buffer, each ending in a 0, and a caption that is the end of the
// second, as the scanner makes a folder's rows.
struct SharedTexts {
    QString first;
    QString second;
    QString caption;
};

SharedTexts makeShared()
{
    const QString a = QStringLiteral("/docs/a.txt");
    const QString b = QStringLiteral("/docs/b.txt");
    QString buffer(a.size() + b.size() + 2, Qt::Uninitialized);
    QChar* to = buffer.data();
    SharedTexts texts;
    QChar* const firstStart = to;
    to = std::copy(a.cbegin(), a.cend(), to);
    *to++ = QChar(0);
    texts.first = sharedSlice(buffer, firstStart, a.size());
    QChar* const secondStart = to;
    to = std::copy(b.cbegin(), b.cend(), to);
    *to++ = QChar(0);
    texts.second = sharedSlice(buffer, secondStart, b.size());
    texts.caption = sharedTail(texts.second, 5);
    return texts;  // the buffer's own handle goes, as the scanner's does once the rows are made
}

TEST(SharedText, SlicesShareOneBuffer)
{
    const SharedTexts texts = makeShared();
    EXPECT_EQ(texts.first, "/docs/a.txt");
    EXPECT_EQ(texts.second, "/docs/b.txt");
    EXPECT_EQ(texts.caption, "b.txt");
    EXPECT_EQ(texts.second.constData(), texts.first.constData() + texts.first.size() + 1);
    EXPECT_EQ(texts.caption.constData(), texts.second.constData() + 6);
    // Each ends in the 0 a string of its own has.
    EXPECT_EQ(texts.first.utf16()[texts.first.size()], 0);
    EXPECT_EQ(texts.caption.utf16()[texts.caption.size()], 0);
}

// Every edit of one text leaves the others as they were, whichever neighbour it has in the buffer.
TEST(SharedText, ChangingOneLeavesTheOthersIntact)
{
    const struct {
        const char* name;
        std::function<void(QString&)> edit;
    } edits[] = {
        {"overwrite", [](QString& t) { t[0] = QLatin1Char('X'); }},
        {"append", [](QString& t) { t += QStringLiteral("-more"); }},
        {"prepend", [](QString& t) { t.prepend(QStringLiteral("more-")); }},
        {"chop", [](QString& t) { t.chop(2); }},
        {"resize", [](QString& t) { t.resize(t.size() + 3, QLatin1Char('!')); }},
        {"clear", [](QString& t) { t.clear(); }},
    };
    const SharedTexts original = makeShared();
    for (const auto& e : edits) {
        for (QString SharedTexts::*target : {&SharedTexts::first, &SharedTexts::second, &SharedTexts::caption}) {
            SCOPED_TRACE(testing::Message() << e.name << " on " << (original.*target).toStdString());
            SharedTexts texts = makeShared();
            QString expected((original.*target).constData(), (original.*target).size());  // of its own
            e.edit(expected);
            e.edit(texts.*target);
            EXPECT_EQ(texts.*target, expected);
            for (QString SharedTexts::*other : {&SharedTexts::first, &SharedTexts::second, &SharedTexts::caption}) {
                if (other != target) {
                    EXPECT_EQ(texts.*other, original.*other);
                }
            }
        }
    }
}

} // namespace
} // namespace diskory::detail
