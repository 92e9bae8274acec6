# The subcommands that a program's own --help names in its usage lines, one a line:
# "Usage: diskory-cli scan DIR ..." and "       diskory-cli convert ..." give scan and convert.
# Run with -v program=NAME.
{
    line = $0
    sub(/^Usage:/, "", line)
    n = split(line, word, " ")
    if (n >= 2 && word[1] == program && word[2] ~ /^[a-z][a-z-]*$/)
        print word[2]
}
