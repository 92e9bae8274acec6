/*
 * Merges the added, removed and changed rows of a comparison into one sorted list and prints it as
 * text, CSV or JSON. writeDiffReport builds a Report, whose constructor merges and sorts before
 * the first byte goes out, and passes it to the writer for the format asked for. The writers fetch
 * the rows through row numbers into the two catalogues, so these must be the very ones, in the
 * same row order, that the comparison ran on.
 */
#include "diskory/files/diff_report.h"

#include "diskory/files/line_writer.h"

#include <QIODevice>

#include <algorithm>
#include <string_view>

namespace diskory {
namespace {

enum class Change { Added, Removed, Changed };

// Holds row numbers, not rows, so sorting moves only small values. The unused number is set to 0,
// which is also a valid row number, so change must be looked at before either is used.
struct ReportLine {
    Change change;
    std::size_t oldRow;  // unused for an added row
    std::size_t newRow;  // unused for a removed row
};

// Keeps references to the changes and to both catalogues; all three must outlive it and stay
// unchanged.
class Report {
public:
    Report(const CatalogueChanges& changes, const Catalogue& oldCatalogue, const Catalogue& newCatalogue)
        : m_changes(changes), m_old(oldCatalogue), m_new(newCatalogue)
    {
        m_lines.reserve(changes.added.size() + changes.removed.size() + changes.changed.size());
        for (const std::size_t row : changes.added)
            m_lines.push_back({Change::Added, 0, row});
        for (const std::size_t row : changes.removed)
            m_lines.push_back({Change::Removed, row, 0});
        for (const ChangedRow& pair : changes.changed)
            m_lines.push_back({Change::Changed, pair.oldRow, pair.newRow});
        // std::sort does not keep the order of equal elements, so ties are settled down to the row
        // number to make the order repeatable.
        std::sort(m_lines.begin(), m_lines.end(), [this](const ReportLine& a, const ReportLine& b) {
            if (const int order = compareCodePoints(shownPath(a), shownPath(b)); order != 0)
                return order < 0;
            // At equal paths the matched occurrences come before the ones beyond them.
            const bool aChanged = a.change == Change::Changed;
            const bool bChanged = b.change == Change::Changed;
            // Suppose one path has a changed pair with new row 4 and an added row 1: the pair
            // still comes first, since this test decides before row numbers are compared.
            if (aChanged != bChanged)
                return aChanged;
            return ownRow(a) < ownRow(b);
        });
    }

    [[nodiscard]] const std::vector<ReportLine>& lines() const noexcept { return m_lines; }
    [[nodiscard]] const CatalogueChanges& changes() const noexcept { return m_changes; }
    // Not for an added line: its oldRow is 0, which would fetch an unrelated row or reach past the
    // end of an empty catalogue. The same holds for newRow and a removed line.
    [[nodiscard]] const CatalogueEntry& oldRow(const ReportLine& line) const { return m_old[line.oldRow]; }
    [[nodiscard]] const CatalogueEntry& newRow(const ReportLine& line) const { return m_new[line.newRow]; }
    [[nodiscard]] const QString& shownPath(const ReportLine& line) const
    {
        return line.change == Change::Removed ? oldRow(line).Path : newRow(line).Path;
    }

private:
    [[nodiscard]] std::size_t ownRow(const ReportLine& line) const noexcept
    {
        // The number must come from the same catalogue as the path that shownPath returns, so that
        // equal paths are listed in that catalogue's row order.
        return line.change == Change::Removed ? line.oldRow : line.newRow;
    }

    const CatalogueChanges& m_changes;
    const Catalogue& m_old;
    const Catalogue& m_new;
    std::vector<ReportLine> m_lines;
};

// A changed row shows its new path and both sizes, as in "10 -> 12". Kind and caption do not
// appear in this form.
void writeText(LineWriter& out, const Report& report)
{
    for (const ReportLine& line : report.lines()) {
        switch (line.change) {
        case Change::Added:
        case Change::Removed: {
            const CatalogueEntry& row = line.change == Change::Added ? report.newRow(line) : report.oldRow(line);
            out.raw(line.change == Change::Added ? "+ " : "- ");
            out.oneLineText(row.Path);
            out.raw("\t");
            out.oneLineText(row.Size);
            break;
        }
        case Change::Changed:
            out.raw("~ ");
            out.oneLineText(report.newRow(line).Path);
            out.raw("\t");
            out.oneLineText(report.oldRow(line).Size);
            out.raw(" -> ");
            out.oneLineText(report.newRow(line).Size);
            break;
        }
        out.lineFeed();
    }
    // The counts are written even when no line came before them, so a comparison without changes
    // gives "0 added, 0 removed, 0 changed".
    const CatalogueChanges& changes = report.changes();
    out.number(static_cast<std::uint64_t>(changes.added.size()));
    out.raw(" added, ");
    out.number(static_cast<std::uint64_t>(changes.removed.size()));
    out.raw(" removed, ");
    out.number(static_cast<std::uint64_t>(changes.changed.size()));
    out.raw(" changed");
    out.lineFeed();
}

// The four fields of a row, or four empty ones.
void csvRow(LineWriter& out, const CatalogueEntry* row)
{
    // Three commas separate four empty fields, which keeps the columns after them in place.
    if (row == nullptr) {
        out.raw(",,,");
        return;
    }
    out.number(static_cast<std::int64_t>(row->StateIndex));
    out.raw(",");
    out.csvField(row->Caption);
    out.raw(",");
    out.csvField(row->Size);
    out.raw(",");
    out.csvField(row->Path);
}

void writeCsv(LineWriter& out, const Report& report)
{
    out.raw("change,old_kind,old_caption,old_size,old_path,new_kind,new_caption,new_size,new_path");
    out.endLine();
    for (const ReportLine& line : report.lines()) {
        out.raw(line.change == Change::Added ? "added," : line.change == Change::Removed ? "removed," : "changed,");
        // A record has nine fields, one for the change and four for each side. An added row
        // therefore begins "added,,,,," before its new kind, and a removed one ends in four
        // commas.
        csvRow(out, line.change == Change::Added ? nullptr : &report.oldRow(line));
        out.raw(",");
        csvRow(out, line.change == Change::Removed ? nullptr : &report.newRow(line));
        out.endLine();
    }
}

// name goes out unescaped and brings its own punctuation, as in ,"old": with the leading comma, so
// the object can follow directly.
void jsonRow(LineWriter& out, std::string_view name, const CatalogueEntry& row)
{
    out.raw(name);
    out.raw("{\"kind\":");
    out.number(static_cast<std::int64_t>(row.StateIndex));
    out.raw(",\"caption\":");
    out.jsonString(row.Caption);
    out.raw(",\"size\":");
    out.jsonString(row.Size);
    out.raw(",\"path\":");
    out.jsonString(row.Path);
    out.raw("}");
}

void writeJson(LineWriter& out, const Report& report)
{
    const CatalogueChanges& changes = report.changes();
    out.raw("{\"added\":");
    out.number(static_cast<std::uint64_t>(changes.added.size()));
    out.raw(",\"removed\":");
    out.number(static_cast<std::uint64_t>(changes.removed.size()));
    out.raw(",\"changed\":");
    out.number(static_cast<std::uint64_t>(changes.changed.size()));
    out.raw(",\"changes\":[");
    // JSON allows no comma after the last element, so the comma is written in front of every
    // element but the first. Without changes the array is simply [].
    bool first = true;
    for (const ReportLine& line : report.lines()) {
        out.raw(first ? "{\"change\":" : ",{\"change\":");
        first = false;
        switch (line.change) {
        case Change::Added:
            out.raw("\"added\"");
            jsonRow(out, ",\"new\":", report.newRow(line));
            break;
        case Change::Removed:
            out.raw("\"removed\"");
            jsonRow(out, ",\"old\":", report.oldRow(line));
            break;
        case Change::Changed:
            out.raw("\"changed\"");
            jsonRow(out, ",\"old\":", report.oldRow(line));
            jsonRow(out, ",\"new\":", report.newRow(line));
            break;
        }
        out.raw("}");
    }
    out.raw("]}");
    out.lineFeed();
}

} // namespace

// The comparison is case-sensitive and the text form is called txt, so "CSV" and "text" both give
// nothing.
std::optional<DiffFormat> diffFormatNamed(QStringView name)
{
    if (name == u"txt")
        return DiffFormat::Text;
    if (name == u"csv")
        return DiffFormat::Csv;
    if (name == u"json")
        return DiffFormat::Json;
    return std::nullopt;
}

bool writeDiffReport(DiffFormat format, QIODevice& device, const CatalogueChanges& changes,
                     const Catalogue& oldCatalogue, const Catalogue& newCatalogue)
{
    const Report report(changes, oldCatalogue, newCatalogue);
    LineWriter out(device);
    // There is no default: a format added to DiffFormat without a case here would write no report
    // at all.
    switch (format) {
    case DiffFormat::Text: writeText(out, report); break;
    case DiffFormat::Csv: writeCsv(out, report); break;
    case DiffFormat::Json: writeJson(out, report); break;
    }
    return out.finish();
}

} // namespace diskory
