#!/bin/sh
# make_man_page.sh PAGE.in PAGE PROGRAM [SUBCOMMAND...]
#
# Writes PAGE: the hand-written PAGE.in with its line "@GENERATED@" replaced by an OPTIONS section
# made from "PROGRAM --help" and a COMMANDS section with one subsection per SUBCOMMAND made from
# "PROGRAM SUBCOMMAND --help" (a SUBCOMMAND of several words, as "library init", is split at its
# blanks). A subcommand whose help is the program's own is left out. The help
# is read in English, whatever the locale of the build.
set -eu
in=$1
out=$2
program=$3
shift 3
here=$(dirname "$0")
export LC_ALL=C.UTF-8 LANGUAGE=

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

"$program" --help > "$tmp/help"
awk -v part=options -f "$here/help_to_roff.awk" "$tmp/help" > "$tmp/generated"
heading=".SH COMMANDS"
for command in "$@"; do
    # shellcheck disable=SC2086 # "library init": a subcommand and its action
    "$program" $command --help > "$tmp/command"
    if cmp -s "$tmp/help" "$tmp/command"; then
        continue
    fi
    if [ -n "$heading" ]; then
        echo "$heading" >> "$tmp/generated"
        heading=
    fi
    awk -v part=command -f "$here/help_to_roff.awk" "$tmp/command" >> "$tmp/generated"
done

grep -qx '@GENERATED@' "$in" || { echo "make_man_page.sh: $in has no @GENERATED@ line" >&2; exit 1; }
awk 'FNR == NR { generated = generated $0 "\n"; next }
     $0 == "@GENERATED@" { printf "%s", generated; next }
     { print }' "$tmp/generated" "$in" > "$tmp/page"
mv "$tmp/page" "$out"
