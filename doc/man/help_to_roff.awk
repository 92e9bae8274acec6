# Turns the --help text of a QCommandLineParser into man(7) markup.
#
#   awk -v part=options -f help_to_roff.awk HELP   the "Options:" list as an OPTIONS section
#   awk -v part=command -f help_to_roff.awk HELP   one subsection: usage line, description, options
#                                                  and arguments
#
# The help text reads: "Usage: PROGRAM ...", description lines, then sections headed "Options:" or
# "Arguments:", whose entries start two blanks in ("  -o, --output <FILE>  Text ..."), the text
# after a run of two or more blanks and wrapped onto lines indented further.

function esc(s) {
    gsub(/\\/, "\\e", s)
    gsub(/-/, "\\-", s)
    return s
}

# A text line that cannot be taken for a request.
function textLine(s) {
    s = esc(s)
    if (s ~ /^[.']/)
        s = "\\&" s
    return s
}

# "-o, --output <FILE>" -> bold option names, italic value names.
function names(s,    n, i, w, t, comma, out) {
    n = split(s, w, " ")
    out = ""
    for (i = 1; i <= n; i++) {
        t = w[i]
        comma = ""
        if (t ~ /,$/) {
            comma = ","
            t = substr(t, 1, length(t) - 1)
        }
        if (t ~ /^-/)
            t = "\\fB" esc(t) "\\fR"
        else {
            if (t ~ /^<.*>$/)
                t = substr(t, 2, length(t) - 2)
            t = "\\fI" esc(t) "\\fR"
        }
        out = out (i > 1 ? " " : "") t comma
    }
    return out
}

function flushEntry() {
    if (entryNames == "")
        return
    if (section == "Options:" || part == "command") {
        entries = entries ".TP\n" names(entryNames) "\n"
        if (entryText != "")
            entries = entries textLine(entryText) "\n"
    }
    entryNames = ""
    entryText = ""
}

NR == 1 && /^Usage: / {
    usage = substr($0, 8)
    sub(/^[^ ]*\//, "", usage)  # the program as named, without the folder it was run from
    next
}

/^[A-Z][A-Za-z ]*:$/ {
    flushEntry()
    section = $0
    if (part == "command" && section == "Arguments:")
        entries = entries ".PP\nArguments:\n"
    next
}

section == "" {
    description[++lines] = $0
    next
}

/^  [^ ]/ {
    flushEntry()
    entry = substr($0, 3)
    gap = match(entry, /   *[^ ]/)
    if (gap) {
        entryNames = substr(entry, 1, gap - 1)
        entryText = substr(entry, RSTART + RLENGTH - 1)
    } else {
        entryNames = entry
    }
    next
}

/^   / {
    text = $0
    sub(/^ +/, "", text)
    entryText = entryText (entryText == "" ? "" : " ") text
    next
}

END {
    flushEntry()
    if (part == "options") {
        if (entries != "")
            printf ".SH OPTIONS\n%s", entries
        exit
    }
    printf ".SS \"%s\"\n", esc(usage)
    preformatted = 0
    for (i = 1; i <= lines; i++) {
        l = description[i]
        if (l ~ /^ /) {
            if (!preformatted)
                print ".PP\n.nf"
            preformatted = 1
            print textLine(l)
            continue
        }
        if (preformatted)
            print ".fi"
        preformatted = 0
        if (l == "")
            continue
        print ".PP"
        print textLine(l)
    }
    if (preformatted)
        print ".fi"
    printf "%s", entries
}
