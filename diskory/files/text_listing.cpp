#include "diskory/files/text_listing.h"

#include "diskory/core/order.h"
#include "diskory/core/size_text.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/line_writer.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace diskory {
namespace {

constexpr std::string_view kPlusLine =
    "++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++";
constexpr std::string_view kStarLine =
    "********************************************************************************";
constexpr qsizetype kHeadlineSizeField = 13;
constexpr qsizetype kEntrySizeField = 10;

// The long time format with its time-zone field (and the blanks that set it off) removed.
QString withoutTimeZone(const QString& format)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == u'\'') {
            quoted = !quoted;
        } else if (!quoted && c == u't') {
            while (!out.isEmpty() && out.back().isSpace())
                out.chop(1);
            while (i + 1 < format.size() && format[i + 1] == u't')
                ++i;
            continue;
        }
        out.append(c);
    }
    return out.trimmed();
}

} // namespace

CreationStamp creationStamp(const QDateTime& when, const QLocale& locale)
{
    return {locale.toString(when.date(), QLocale::ShortFormat),
            locale.toString(when.time(), withoutTimeZone(locale.timeFormat(QLocale::LongFormat)))};
}

CreationStamp creationStamp(const QDateTime& when)
{
    return creationStamp(when, userLocale());
}

qsizetype characterCount(QStringView text)
{
    // Below U+0300 and above the controls every code unit is a character of its own.
    const bool simple = std::all_of(text.begin(), text.end(), [](QChar c) {
        return c.unicode() >= 0x20 && c.unicode() < 0x300;
    });
    if (simple)
        return text.size();
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text.constData(), text.size());
    qsizetype count = 0;
    while (finder.toNextBoundary() > 0)
        ++count;
    return count;
}

bool writeTextListing(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings,
                      const CreationStamp& stamp)
{
    LineWriter out(device);
    const auto line = [&](std::string_view ascii) {
        out.raw(ascii);
        out.endLine();
    };

    line(kPlusLine);
    out.text(settings.CDName);
    out.endLine();
    line(kPlusLine);
    line("");
    out.raw("Content of      : ");
    out.text(settings.CDName);
    out.endLine();
    out.raw("Size            : ");
    out.text(SizeText(settings.TotalSize));
    out.endLine();
    line("Catalogue");
    out.raw("  Craetion Date : ");
    out.text(stamp.date);
    out.endLine();
    out.raw("  Craetion Time : ");
    out.text(stamp.time);
    out.endLine();
    line("  Created by    : DISKORY");
    line("");
    line("");

    // Every caption column is as wide as the longest caption plus two.
    std::vector<qsizetype> captionWidths;
    captionWidths.reserve(catalogue.count());
    qsizetype captionField = 0;
    for (const CatalogueEntry& row : catalogue) {
        captionWidths.push_back(characterCount(row.Caption));
        captionField = std::max(captionField, captionWidths.back());
    }
    captionField += 2;

    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        const CatalogueEntry& row = catalogue[i];
        // "[" + size text + "]", right-aligned in its field.
        const auto bracketedSize = [&](qsizetype field) {
            out.blanks(field - characterCount(row.Size) - 2);
            out.raw("[");
            out.text(row.Size);
            out.raw("]");
        };
        if (isHeadline(row.StateIndex)) {
            line("");
            out.text(row.Caption);
            out.blanks(captionField - captionWidths[i]);
            bracketedSize(kHeadlineSizeField);
            out.endLine();
            line(kStarLine);
        } else {
            out.blanks(3);
            out.text(row.Caption);
            out.blanks(captionField - captionWidths[i]);
            bracketedSize(kEntrySizeField);
            out.blanks(3);
            out.text(row.Path);
            out.endLine();
        }
    }
    line("");
    line("");
    line("");
    return out.finish();
}

std::optional<QString> SaveAsText(const QString& fileName, const Catalogue& catalogue,
                                  const CatalogueSettings& settings, const CreationStamp& stamp)
{
    return saveAtomically(fileName,
                          [&](QIODevice& device) { return writeTextListing(device, catalogue, settings, stamp); });
}

} // namespace diskory
