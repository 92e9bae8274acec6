// diskory-cli find: searches every catalogue of the library at once.
//
// Exit status as grep's: 0 something was found, 1 nothing was, 2 trouble (a bad command line, a
// library that cannot be read, a failed write).

#include "diskory_commands.h"
#include "diskory_library.h"

#include "diskory/library/find_rules.h"

#include <QCommandLineParser>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace diskory::cli {
namespace {

// The statuses of runFind. Finding nothing is a normal result with a status of its own, which is
// why the calls of fail in runFind pass kTrouble instead of relying on the default.
constexpr int kFound = 0;
constexpr int kNoneFound = 1;
constexpr int kTrouble = 2;

enum class Format { Txt, Csv, Json };

// Standard output through one buffer, written in large pieces.
class Output {
public:
    // Sends what is left when runFind returns early. A destructor cannot report a failure, so
    // runFind calls flush itself and checks it before it chooses the status.
    ~Output() { (void)flush(); }
    void append(std::string_view text)
    {
        m_buffer.append(text);
        // The limit is 65536 bytes and is tested after the text is added, so the buffer can grow
        // past it by the last piece. A failed write therefore shows in ok() only once a buffer has
        // been sent, not at the row that was being added.
        if (m_buffer.size() >= kFlushAt)
            m_ok = flush() && m_ok;
    }
    void append(const char* text) { append(std::string_view(text)); }
    void appendText(const QString& text)
    {
        // The array has to be named: the view below points into it, and append copies the bytes
        // before it goes out of scope.
        const QByteArray utf8 = text.toUtf8();
        append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    }
    void appendNumber(std::int64_t value) { append(std::to_string(value)); }
    // Sends the buffer to stdout and then makes stdio pass it on. A short write clears m_ok for
    // good, so later calls keep returning false even if their own writes succeed. The buffer is
    // emptied in either case: lost bytes are not sent again.
    [[nodiscard]] bool flush()
    {
        if (!m_buffer.empty() && std::fwrite(m_buffer.data(), 1, m_buffer.size(), stdout) != m_buffer.size())
            m_ok = false;
        m_buffer.clear();
        return m_ok && std::fflush(stdout) == 0;
    }
    [[nodiscard]] bool ok() const { return m_ok; }

private:
    static constexpr std::size_t kFlushAt = 1 << 16;
    std::string m_buffer;
    bool m_ok = true;
};

// RFC 4180: quoted (inner quotes doubled) when the field holds a comma, a quote, CR or LF.
void appendCsvField(Output& out, const QString& text)
{
    // Searching the UTF-8 bytes for these four characters is exact, because the bytes of a
    // multi-byte character are all 0x80 or above and cannot look like a comma or a quote.
    const QByteArray utf8 = text.toUtf8();
    if (!utf8.contains(',') && !utf8.contains('"') && !utf8.contains('\r') && !utf8.contains('\n')) {
        out.append(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
        return;
    }
    // The text a"b,c becomes "a""b,c": the inner quote is doubled, the comma stays as it is and
    // the pair of outer quotes encloses the whole.
    std::string quoted = "\"";
    for (const char c : utf8) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    quoted += '"';
    out.append(quoted);
}

// Writes a text as a JSON string with its quotes. Quote, backslash and the control characters
// below 0x20 are escaped as JSON demands; other characters go out as plain UTF-8.
void appendJsonString(Output& out, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    std::string escaped = "\"";
    escaped.reserve(static_cast<std::size_t>(utf8.size()) + 2);
    for (const char c : utf8) {
        // char may be signed, and a byte such as 0xC3 would then be negative and pass the test for
        // values below 0x20. As unsigned char it is 195 and is copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': escaped += "\\\""; break;
        case '\\': escaped += "\\\\"; break;
        case '\n': escaped += "\\n"; break;
        case '\r': escaped += "\\r"; break;
        case '\t': escaped += "\\t"; break;
        default:
            if (byte < 0x20) {
                char code[8];
                std::snprintf(code, sizeof code, "\\u%04x", byte);
                escaped += code;
            } else {
                escaped += c;
            }
        }
    }
    escaped += '"';
    out.append(escaped);
}

// Writes one match in the chosen form. The txt and csv forms ignore first; json needs it to place
// the commas between objects. The field order of csv must stay that of the header line in runFind.
void appendRow(Output& out, Format format, const library::FoundRow& row, bool first)
{
    const CatalogueEntry& e = row.entry;
    switch (format) {
    case Format::Txt:
        // lineField turns tabs and line breaks inside a text into blanks, so a row stays on one
        // line with four tabs. The csv form needs no such change, as its quoting keeps these
        // characters.
        out.appendText(lineField(row.cdName));
        out.append("\t");
        out.appendNumber(e.StateIndex);
        for (const QString* text : {&e.Size, &e.Path, &e.Caption}) {
            out.append("\t");
            out.appendText(lineField(*text));
        }
        out.append("\n");
        return;
    case Format::Csv:
        appendCsvField(out, row.cdName);
        out.append(",");
        out.appendNumber(e.StateIndex);
        for (const QString* text : {&e.Size, &e.Path, &e.Caption}) {
            out.append(",");
            appendCsvField(out, *text);
        }
        out.append("\r\n");
        return;
    case Format::Json:
        // The comma goes in front of each object but the first, so no row has to know whether
        // another follows. Two rows give [{...},{...}] with the brackets from runFind.
        out.append(first ? "{\"catalogue\":" : ",{\"catalogue\":");
        out.appendNumber(row.catalogue);
        out.append(",\"row\":");
        out.appendNumber(row.row);
        out.append(",\"cd_name\":");
        appendJsonString(out, row.cdName);
        out.append(",\"kind\":");
        out.appendNumber(e.StateIndex);
        out.append(",\"caption\":");
        appendJsonString(out, e.Caption);
        out.append(",\"size\":");
        appendJsonString(out, e.Size);
        out.append(",\"path\":");
        appendJsonString(out, e.Path);
        out.append("}");
        return;
    }
}

} // namespace

// Turns the command line into a FindQuery, then streams the matches from the store through
// appendRow into one Output, without collecting them first. The library is opened after the whole
// command line has been checked.
int runFind(const QStringList& arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(Messages::tr(
        "Searches every catalogue of the library. TEXT is split at blanks into words; a row matches when every "
        "word occurs in its caption or its path, case folded (every character is literal: no wildcards or "
        "operators). Rows whose caption equals the words come first, then those whose caption holds every word, "
        "then the rest; within each, by catalogue id and row.\n"
        "Output: txt (CDNAME, KIND, SIZE, PATH, CAPTION separated by tabs), csv or json (with the catalogue's id "
        "and the row's position, from 0).\n"
        "Exit status: 0 something was found, 1 nothing was found, 2 trouble."));
    parser.addPositionalArgument(QStringLiteral("TEXT"), Messages::tr("The words to find."), QStringLiteral("TEXT..."));
    const QCommandLineOption inOption(QStringLiteral("in"),
                                      Messages::tr("Search only the catalogues of this CD name (case folded); "
                                                     "may be given more than once."),
                                      QStringLiteral("CDNAME"));
    const QCommandLineOption headlinesOption(QStringLiteral("headlines"), Messages::tr("Find only headline rows."));
    const QCommandLineOption entriesOption(QStringLiteral("entries"),
                                           Messages::tr("Find only plain entries (files and folders)."));
    const QCommandLineOption limitOption(QStringLiteral("limit"), Messages::tr("Show at most the first N matches."),
                                         QStringLiteral("N"));
    const QCommandLineOption formatOption(QStringLiteral("format"),
                                          Messages::tr("The form to write: txt, csv or json (default txt)."),
                                          QStringLiteral("txt|csv|json"), QStringLiteral("txt"));
    for (const QCommandLineOption* option : {&inOption, &headlinesOption, &entriesOption, &limitOption, &formatOption})
        parser.addOption(*option);
    // A status of 0 passes through, any other becomes kTrouble: a 1 from the parser would
    // otherwise read as "nothing was found".
    if (const std::optional<int> status = parseSubcommand(parser, arguments, QStringLiteral("find [options] TEXT...")))
        return *status == 0 ? 0 : kTrouble;

    library::FindQuery query;
    query.words = parser.positionalArguments();
    // Asks the rules made from the words, not the argument count, so arguments that yield no rule
    // are refused like missing ones.
    if (library::FindRules(query.words).empty())
        return fail(Messages::tr("No search text given."), kTrouble);
    query.cdNames = parser.values(inOption);
    if (parser.isSet(headlinesOption) && parser.isSet(entriesOption))
        return fail(Messages::tr("--headlines and --entries exclude each other."), kTrouble);
    // With neither option, kinds keeps the default of FindQuery; the same holds for limit below.
    if (parser.isSet(headlinesOption))
        query.kinds = library::KindFilter::Headlines;
    else if (parser.isSet(entriesOption))
        query.kinds = library::KindFilter::Entries;
    if (parser.isSet(limitOption)) {
        bool ok = false;
        const qint64 limit = parser.value(limitOption).toLongLong(&ok);
        // Refuses 0, negative numbers and text that is not a whole number or does not fit 64 bits;
        // for such text toLongLong clears ok.
        if (!ok || limit < 1)
            return fail(Messages::tr("Bad limit \"%1\": give a whole number of at least 1.").arg(parser.value(limitOption)),
                        kTrouble);
        query.limit = limit;
    }
    Format format = Format::Txt;
    if (const QString name = parser.value(formatOption); name == QStringLiteral("csv"))
        format = Format::Csv;
    else if (name == QStringLiteral("json"))
        format = Format::Json;
    else if (name != QStringLiteral("txt"))
        return fail(Messages::tr("Unknown format \"%1\": use txt, csv or json.").arg(name), kTrouble);

    // openLibraryFor has already printed the reason when it returns null, so a status is all that
    // is left to give.
    std::unique_ptr<library::LibraryStore> store = openLibraryFor(parser);
    if (!store)
        return kTrouble;
    // Goes to stderr, which keeps the csv or json on standard output readable by a program.
    noteMissingLibrary(*store);

    Output out;
    // Written before the search, so a search without matches still gives a complete document: the
    // header line alone for csv, [] for json.
    if (format == Format::Csv)
        out.append("cd_name,kind,size,path,caption\r\n");
    else if (format == Format::Json)
        out.append("[");
    bool first = true;
    // The result of ok() tells find whether output still works, so that it need not go on for rows
    // nobody can receive.
    const library::StoreResult<library::FindSummary> summary = store->find(query, [&](const library::FoundRow& row) {
        appendRow(out, format, row, first);
        first = false;
        return out.ok();
    });
    // Closes the array before summary is looked at, so it is closed after a failed search too.
    if (format == Format::Json)
        out.append("]\n");
    // Has to come before the status is chosen: a small result may sit in the buffer until now, and
    // a full disk or closed output shows up here first. When both writing and searching failed,
    // the write error is the one reported.
    if (!out.flush())
        return fail(Messages::tr("Cannot write to standard output: %1").arg(QString::fromLocal8Bit(std::strerror(errno))),
                    kTrouble);
    if (!summary)
        return fail(summary.error(), kTrouble);
    return summary->found > 0 ? kFound : kNoneFound;
}

} // namespace diskory::cli
