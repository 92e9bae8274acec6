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

// Below U+0300 and above the controls every code unit is a character of its own.
bool isSimpleText(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x300; });
}

// The width of text as the listing writes it: each CR, LF and Ctrl-Z one blank (so a CR LF pair,
// one grapheme cluster, takes two columns).
qsizetype oneLineWidth(QStringView text)
{
    const auto breaksLine = [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\x1a'; };
    if (isSimpleText(text))
        return text.size();
    if (std::none_of(text.begin(), text.end(), breaksLine))
        return characterCount(text);
    QString blanked = text.toString();
    std::replace_if(blanked.begin(), blanked.end(), breaksLine, QChar(u' '));
    return characterCount(blanked);
}

// A piece of a date-time format: a field (a run of one unquoted letter), a quoted literal (kept
// with its quotes) or a run of other literal characters.
struct FormatPiece {
    enum class Kind { Field, Quoted, Literal };
    Kind kind;
    QString text;
};

std::vector<FormatPiece> formatPieces(const QString& format)
{
    std::vector<FormatPiece> pieces;
    const auto isLetter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); };
    qsizetype i = 0;
    while (i < format.size()) {
        const qsizetype start = i;
        const QChar c = format[i];
        FormatPiece::Kind kind = FormatPiece::Kind::Literal;
        if (c == u'\'') {
            // Up to the closing quote; a doubled quote inside stands for one quote.
            kind = FormatPiece::Kind::Quoted;
            for (++i; i < format.size(); ++i) {
                if (format[i] != u'\'')
                    continue;
                if (i + 1 < format.size() && format[i + 1] == u'\'')
                    ++i;
                else
                    break;
            }
            i = std::min(i + 1, format.size());
        } else if (isLetter(c)) {
            kind = FormatPiece::Kind::Field;
            while (i < format.size() && format[i] == c)
                ++i;
        } else {
            while (i < format.size() && format[i] != u'\'' && !isLetter(format[i]))
                ++i;
        }
        pieces.push_back({kind, format.sliced(start, i - start)});
    }
    return pieces;
}

// What sets a field off from its neighbours: blanks of every width and commas.
bool isSeparator(QChar c)
{
    return c.isSpace() || c == u',' || c == u'\u060c' || c == u'\u3001' || c == u'\uff0c';
}

bool isBlank(QChar c)
{
    return c.isSpace();
}

// How many characters at the start of text (at its end, fromEnd) are of the kind.
template <typename Kind>
qsizetype leadingCount(QStringView text, Kind kind, bool fromEnd)
{
    qsizetype n = 0;
    while (n < text.size() && kind(text[fromEnd ? text.size() - 1 - n : n]))
        ++n;
    return n;
}

QChar closingBracket(QChar open)
{
    switch (open.unicode()) {
    case u'(': return u')';
    case u'[': return u']';
    case u'{': return u'}';
    case u'\uff08': return u'\uff09';  // fullwidth parentheses
    case u'\u3010': return u'\u3011';  // black lenticular brackets
    default: return QChar();
    }
}

} // namespace

QString timeFormatWithoutZone(const QString& format)
{
    std::vector<FormatPiece> pieces = formatPieces(format);
    const auto isZone = [](const FormatPiece& p) {
        return p.kind == FormatPiece::Kind::Field && p.text.front() == u't';
    };
    for (auto zone = std::find_if(pieces.begin(), pieces.end(), isZone); zone != pieces.end();
         zone = std::find_if(pieces.begin(), pieces.end(), isZone)) {
        const std::size_t at = static_cast<std::size_t>(zone - pieces.begin());
        QString before = at > 0 && pieces[at - 1].kind == FormatPiece::Kind::Literal ? pieces[at - 1].text : QString();
        QString after = at + 1 < pieces.size() && pieces[at + 1].kind == FormatPiece::Kind::Literal
                            ? pieces[at + 1].text
                            : QString();
        const qsizetype beforeSize = before.size();
        const qsizetype afterSize = after.size();

        // A zone in brackets goes with its brackets: "H:mm:ss (t)", "Bh:mm:ss [t]".
        const qsizetype openAt = before.size() - leadingCount(QStringView(before), isBlank, true) - 1;
        const qsizetype closeAt = leadingCount(QStringView(after), isBlank, false);
        if (openAt >= 0 && closeAt < after.size() && !closingBracket(before[openAt]).isNull()
            && closingBracket(before[openAt]) == after[closeAt]) {
            before.truncate(openAt);
            after.remove(0, closeAt + 1);
        }

        // Then the blanks and commas that set it off; where text stays on both sides, the
        // separator before the zone (else the one after it) joins them.
        const qsizetype keepBefore = before.size() - leadingCount(QStringView(before), isSeparator, true);
        const qsizetype dropAfter = leadingCount(QStringView(after), isSeparator, false);
        QString joiner = before.sliced(keepBefore);
        if (joiner.isEmpty())
            joiner = after.first(dropAfter);
        before.truncate(keepBefore);
        after.remove(0, dropAfter);
        // The zone and its neighbouring literals, pieces [first, last], give way to what is left
        // of those literals.
        const std::size_t first = beforeSize > 0 ? at - 1 : at;
        const std::size_t last = afterSize > 0 ? at + 1 : at;
        if ((!before.isEmpty() || first > 0) && (!after.isEmpty() || last + 1 < pieces.size()))
            before += joiner;
        pieces.erase(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                     pieces.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        const QString literal = before + after;
        if (!literal.isEmpty())
            pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(first),
                          FormatPiece{FormatPiece::Kind::Literal, literal});
    }
    QString out;
    for (const FormatPiece& piece : pieces)
        out += piece.text;
    return out.trimmed();
}

CreationStamp creationStamp(const QDateTime& when, const QLocale& locale)
{
    return {locale.toString(when.date(), QLocale::ShortFormat),
            locale.toString(when.time(), timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)))};
}

CreationStamp creationStamp(const QDateTime& when)
{
    return creationStamp(when, userLocale());
}

qsizetype characterCount(QStringView text)
{
    if (isSimpleText(text))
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
    out.oneLineText(settings.CDName);
    out.endLine();
    line(kPlusLine);
    line("");
    out.raw("Content of      : ");
    out.oneLineText(settings.CDName);
    out.endLine();
    out.raw("Size            : ");
    out.text(SizeText(settings.TotalSize));
    out.endLine();
    line("Catalogue");
    out.raw("  Craetion Date : ");
    out.oneLineText(stamp.date);
    out.endLine();
    out.raw("  Craetion Time : ");
    out.oneLineText(stamp.time);
    out.endLine();
    line("  Created by    : DISKORY");
    line("");
    line("");

    // Every caption column is as wide as the longest caption plus two.
    std::vector<qsizetype> captionWidths;
    captionWidths.reserve(catalogue.count());
    qsizetype captionField = 0;
    for (const CatalogueEntry& row : catalogue) {
        captionWidths.push_back(oneLineWidth(row.Caption));
        captionField = std::max(captionField, captionWidths.back());
    }
    captionField += 2;

    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        const CatalogueEntry& row = catalogue[i];
        // "[" + size text + "]", right-aligned in its field.
        const auto bracketedSize = [&](qsizetype field) {
            out.blanks(field - oneLineWidth(row.Size) - 2);
            out.raw("[");
            out.oneLineText(row.Size);
            out.raw("]");
        };
        if (isHeadline(row.StateIndex)) {
            line("");
            out.oneLineText(row.Caption);
            out.blanks(captionField - captionWidths[i]);
            bracketedSize(kHeadlineSizeField);
            out.endLine();
            line(kStarLine);
        } else {
            out.blanks(3);
            out.oneLineText(row.Caption);
            out.blanks(captionField - captionWidths[i]);
            bracketedSize(kEntrySizeField);
            out.blanks(3);
            out.oneLineText(row.Path);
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
