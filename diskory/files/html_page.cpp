/*
 * Writes a catalogue as one HTML page, in a single forward pass over a LineWriter. The colours and
 * texts of the settings go into the page head, then the rows are walked twice: once for the links
 * to the headlines and once for the tables. Both walks use a row's position as its anchor number,
 * so they must see the same unchanged catalogue. Failed writes are remembered by the writer and
 * reported once, by finish.
 */
#include "diskory/files/html_page.h"

#include "diskory/core/size_text.h"
#include "diskory/files/atomic_save.h"
#include "diskory/files/line_writer.h"

#include <array>
#include <string_view>

namespace diskory {
namespace {

// Each colour part gives two digits, the high four bits first: a red of 0x3C has 3 above and 12
// below, so it becomes "3C". The array has no terminating zero, so callers must pass its length
// along.
std::array<char, 6> hexDigits(Colour colour)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<char, 6> out{};
    const unsigned parts[] = {redOf(colour), greenOf(colour), blueOf(colour)};
    for (int i = 0; i < 3; ++i) {
        out[2 * i] = kDigits[parts[i] >> 4];
        out[2 * i + 1] = kDigits[parts[i] & 15];
    }
    return out;
}

void hex(LineWriter& out, Colour colour)
{
    const std::array<char, 6> digits = hexDigits(colour);
    out.raw(std::string_view(digits.data(), digits.size()));
}

} // namespace

QString RGB2hex(Colour colour)
{
    const std::array<char, 6> digits = hexDigits(colour);
    return QString::fromLatin1(digits.data(), digits.size());
}

bool writeHtmlPage(QIODevice& device, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    const ColourSet& colours = settings.Colours;
    LineWriter out(device);

    // Head of the page.
    out.raw("<HTML>\r\n<meta charset=\"utf-8\">\r\n<BODY BGCOLOR=\"#");
    hex(out, colours.DocBackColor);
    out.raw("\" TEXT =\"#");
    hex(out, colours.DocTextColor);
    out.raw("\" LINK   =\"#009900\" VLINK=\"#003300\">\r\n<center>\r\n<h2>");
    out.htmlText(settings.HeadLineText);
    out.raw(" '");
    out.htmlText(settings.CDName);
    out.raw("'</h2>\r\n<i>Size: ");
    out.htmlText(SizeText(settings.TotalSize));
    out.raw("</i>\r\n<br><br>\r\n");

    // With no rows the page ends here, since the code below closes a table at the end and none
    // would have been opened.
    if (catalogue.empty()) {
        out.raw("</center>\r\n</HTML>\r\n");
        return out.finish();
    }

    // 1. Table of contents: one link per headline row, numbered by its position among all rows.
    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        const CatalogueEntry& row = catalogue[i];
        if (!isHeadline(row.StateIndex))
            continue;
        out.raw("<A HREF=\"#");
        // The index is made a std::uint64_t because number has a signed and an unsigned overload;
        // the conversion settles which one is meant. The same index is written as the anchor name
        // below, which is what makes the link work.
        out.number(std::uint64_t{i});
        out.raw("\">[");
        out.htmlText(row.Caption);
        out.raw("]</A>\r\n");
    }
    out.raw("<br><br>\r\n");

    // 2. Sections: a headline closes the previous table (except at position 0) and opens its own.
    const std::array<char, 6> tableBack = hexDigits(colours.TableBackColor);
    // Built once, since the start of a header cell is the same for all three columns of every
    // table. Only the closing text differs.
    std::string headerCell = "<th bgcolor=#";
    headerCell.append(hexDigits(colours.HeadBackColor).data(), 6);
    headerCell += "><font color=#";
    headerCell.append(hexDigits(colours.HeadTextColor).data(), 6);
    headerCell += '>';
    for (std::size_t i = 0; i < catalogue.count(); ++i) {
        const CatalogueEntry& row = catalogue[i];
        if (!isHeadline(row.StateIndex)) {
            out.raw("<tr><td> ");
            out.htmlText(row.Caption);
            out.raw(" <td> ");
            out.htmlText(row.Size);
            out.raw(" <td> ");
            out.htmlText(row.Path);
            out.raw(" </tr>\r\n");
            continue;
        }
        // The row at position 0 has no table before it to close. Each later headline ends the
        // table of the one before, and the last table is closed after the loop.
        if (i != 0)
            out.raw("</TABLE>\r\n");
        out.raw("<br>\r\n<a name=\"");
        out.number(std::uint64_t{i});
        out.raw("\">\r\n");
        // The heading level is StateIndex plus one as a single digit, so 0 gives h1. This holds
        // only while a headline's StateIndex is between 0 and 8.
        const char level = static_cast<char>('1' + row.StateIndex);
        out.raw("<h");
        out.raw(std::string_view(&level, 1));
        out.raw(">");
        out.htmlText(row.Caption);
        out.raw("<i>  [");
        out.htmlText(row.Size);
        out.raw("]</i></h");
        out.raw(std::string_view(&level, 1));
        out.raw("><br>\r\n<table border bgcolor=#");
        out.raw(std::string_view(tableBack.data(), tableBack.size()));
        out.raw(">\r\n<tr>\r\n");
        out.raw(headerCell);
        out.raw("Program/Directory</th>\r\n");
        out.raw(headerCell);
        out.raw("Size</th>\r\n");
        out.raw(headerCell);
        out.raw("Path</th>\r\n</tr>\r\n");
    }
    out.raw("</TABLE>\r\n</center>\r\n</HTML>\r\n");
    return out.finish();
}

std::optional<QString> SaveAsHTML(const QString& fileName, const Catalogue& catalogue, const CatalogueSettings& settings)
{
    // The lambda only refers to the arguments, so it must run before this function returns.
    return saveAtomically(fileName, [&](QIODevice& device) { return writeHtmlPage(device, catalogue, settings); });
}

} // namespace diskory
