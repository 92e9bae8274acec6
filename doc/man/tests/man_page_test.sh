#!/bin/sh
# man_page_test.sh PAGE PROGRAM [SUBCOMMAND...]
# man_page_test.sh --window "OPTION..." PAGE PROGRAM
#
# Fails when an option that "PROGRAM --help" or "PROGRAM SUBCOMMAND --help" prints is missing from
# the manual page PAGE, when groff warns about the page, or when lexgrog cannot read its NAME line.
# A window program (--window) is asked for its --help on a platform that does not exist, so that a
# program that does not answer --help without a display ends at once instead of opening its
# window; such a program's page is checked for the OPTIONs given instead, and the test says so.
set -eu
window=
if [ "$1" = --window ]; then
    window=$2
    shift 2
fi
page=$1
program=$2
shift 2
support=$(cd "$(dirname "$0")/../../../testsupport" && pwd)
export LC_ALL=C.UTF-8 LANGUAGE=
ulimit -c 0 2> /dev/null || true  # the window program aborts without a platform

for tool in groff lexgrog; do
    if ! command -v "$tool" > /dev/null; then
        echo "FAIL: $tool is missing; make deps installs it (groff-base, man-db)" >&2
        exit 1
    fi
done
[ -f "$page" ] || { echo "FAIL: $page does not exist" >&2; exit 1; }

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# The page as plain text: no font changes, "\-" as "-".
sed -e 's/\\f[BIRP]//g' -e 's/\\-/-/g' "$page" > "$tmp/text"

# checkHelp LABEL HELP-FILE [may-be-empty]: every option of the help is in the page. A help without
# options (a program's own help that only names its subcommands) is a failure unless allowed.
checkHelp() {
    names=$(awk -f "$support/help_options.awk" "$2")
    [ -n "$names" ] || [ $# -gt 2 ] || fail "$1 prints no options"
    for option in $names; do
        grep -Eq -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" "$tmp/text" \
            || fail "$1 prints $option, which $(basename "$page") does not mention"
    done
}

program_name=$(basename "$program")
if [ -n "$window" ]; then
    if QT_QPA_PLATFORM=no-such-platform "$program" --help > "$tmp/help" 2> /dev/null \
        && grep -q '^Usage:' "$tmp/help"; then
        checkHelp "$program_name --help" "$tmp/help"
    else
        echo "$program_name does not answer --help without a display; checking the page for: $window"
        for option in $window; do
            grep -Eq -- "(^|[^A-Za-z0-9-])$option([^A-Za-z0-9-]|$)" "$tmp/text" \
                || fail "$(basename "$page") does not mention $option"
        done
    fi
else
    "$program" --help > "$tmp/help" || fail "$program_name --help ended with status $?"
    if [ $# -gt 0 ]; then
        checkHelp "$program_name --help" "$tmp/help" may-be-empty
    else
        checkHelp "$program_name --help" "$tmp/help"
    fi
    # A subcommand that the help names but the test is not given would go unchecked.
    for command in $(awk -v program="$program_name" -f "$support/help_commands.awk" "$tmp/help"); do
        case " $* " in
            *" $command "*) ;;
            *) fail "$program_name --help names the command $command; add it to doc/man/CMakeLists.txt" ;;
        esac
    done
    for command in "$@"; do
        # shellcheck disable=SC2086 # "library init": a subcommand and its action
        "$program" $command --help > "$tmp/help" || fail "$program_name $command --help ended with status $?"
        checkHelp "$program_name $command --help" "$tmp/help"
    done
fi

groff -man -ww -z -Tutf8 "$page" > "$tmp/warnings" 2>&1 || fail "groff cannot format $page"
if [ -s "$tmp/warnings" ]; then
    fail "groff warns about $page:"
    cat "$tmp/warnings" >&2
fi
lexgrog "$page" > /dev/null || fail "lexgrog cannot read the NAME section of $page"
[ "$status" = 0 ] && echo "$(basename "$page"): every option is in the page"
exit "$status"
