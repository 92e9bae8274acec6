# The option names that a QCommandLineParser --help text lists under "Options:", one a line
# ("  -o, --output <FILE>  The file ..." gives -o and --output). Used by the tests of the manual
# pages and of the shell completions.
/^Options:$/ { inside = 1; next }
/^[A-Z][A-Za-z ]*:$/ { inside = 0 }
inside && /^  -/ {
    entry = substr($0, 3)
    gap = match(entry, /   *[^ ]/)
    if (gap)
        entry = substr(entry, 1, gap - 1)
    n = split(entry, word, " ")
    for (i = 1; i <= n; i++)
        if (word[i] ~ /^-/) {
            sub(/,$/, "", word[i])
            print word[i]
        }
}
