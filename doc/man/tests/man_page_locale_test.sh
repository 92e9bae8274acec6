#!/bin/sh
# man_page_locale_test.sh SOURCE_DIR PAGE PROGRAM
#
# Makes PAGE again from PROGRAM's --help in the caller's locale (a German one in the test) and
# compares it with the page of the build, which was made in English.
set -eu
src=$1
page=$2
program=$3
name=$(basename "$page" .1)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
# The subcommands of doc/man/CMakeLists.txt; "library init" is one of them.
case $name in
    diskory-cli) set -- scan convert cover diff library "library add" "library list" "library remove" "library init" \
                        "library copy" find ;;
    vardel-cli) set -- list count test ;;
esac
# The program itself answers in German here.
"$program" --help | grep -q -e 'Aufruf:' -e 'Jeder Unterbefehl' || { echo "$program --help is not German under LANG=$LANG" >&2; exit 1; }
ASAN_OPTIONS=detect_leaks=0 sh "$src/make_man_page.sh" "$src/$name.1.in" "$tmp/$name.1" "$program" "$@"
cmp "$tmp/$name.1" "$page"
