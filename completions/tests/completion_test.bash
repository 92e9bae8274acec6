#!/bin/bash
# completion_test.bash COMPLETIONS DISKORY_CLI VARDEL_CLI
#
# Loads the bash completions in COMPLETIONS (diskory-cli.bash, vardel-cli.bash) into
# bash-completion's framework and completes command lines with them: subcommands, options, option
# values, folders for scan, catalogue files for convert and cover. Every option that a program's
# --help, or a subcommand's, prints must be offered after that subcommand.
set -u
completions=$1
diskory_cli=$(realpath "$2")
vardel_cli=$(realpath "$3")
help_options=$(cd "$(dirname "$0")/../../testsupport" && pwd)/help_options.awk
framework=/usr/share/bash-completion/bash_completion
if [[ ! -r $framework ]]; then
    echo "FAIL: $framework is missing; make deps installs it (bash-completion)" >&2
    exit 1
fi
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completions/diskory-cli.bash" && source "$completions/vardel-cli.bash" || exit 1
export LC_ALL=C.UTF-8 LANGUAGE=

status=0
fail() {
    echo "FAIL: $*" >&2
    status=1
}

# complete LINE: the candidates for the end of the command line LINE, sorted, one a line. The line
# is cut into words as bash cuts it ("--format=h" is "--format" "=" "h").
complete() {
    local line=$1 registered function word
    local -a words
    read -r -a words <<< "$line"
    [[ $line == *' ' ]] && words+=('')
    COMP_WORDS=()
    for word in "${words[@]}"; do
        while [[ $word == *=* ]]; do
            COMP_WORDS+=("${word%%=*}" '=')
            word=${word#*=}
        done
        COMP_WORDS+=("$word")
    done
    registered=$(builtin complete -p "${COMP_WORDS[0]}" 2> /dev/null) || { echo "no completion for ${COMP_WORDS[0]}"; return; }
    function=${registered#*-F }
    function=${function%% *}
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
}

# expect LINE CANDIDATES: the candidates for the end of LINE are exactly CANDIDATES.
expect() {
    local got
    got=$(complete "$1" | tr '\n' ' ')
    [[ "${got% }" == "$2" ]] || fail "'$1' offers '${got% }', not '$2'"
}

fixture=$(mktemp -d)
trap 'rm -rf "$fixture"' EXIT
mkdir -p "$fixture/files" "$fixture/tree/sub" "$fixture/tree/other"
touch "$fixture/files/a.dkx" "$fixture/files/B.DKX" "$fixture/files/c.pdf" "$fixture/files/d.txt" \
      "$fixture/tree/f.dkx"

cd "$fixture/files" || exit 1
expect 'diskory-cli sc' 'scan'
expect 'diskory-cli ' 'convert cover diff find library scan'
expect 'diskory-cli scan --fo' '--format'
expect 'diskory-cli scan --format ' 'csv dkx html json txt'
expect 'diskory-cli diff --format ' 'csv json txt'
expect 'diskory-cli scan --format=h' 'html'
expect 'diskory-cli scan --depth ' ''
expect 'diskory-cli cover a.dkx --columns ' '1 2 3 4 5 6 7 8'
expect 'diskory-cli convert ' 'B.DKX a.dkx'
expect 'diskory-cli cover ' 'B.DKX a.dkx'
expect 'diskory-cli cover a.dkx -o ' 'c.pdf'
expect 'diskory-cli convert a.dkx --format txt -o ' 'B.DKX a.dkx c.pdf d.txt'
expect 'diskory-cli library ' 'add copy init list remove'
expect 'diskory-cli library in' 'init'
expect 'diskory-cli library copy --' '--from --help --help-all --library --to --version'
expect 'diskory-cli library init --' '--help --help-all --library --version'
expect 'diskory-cli find x --library p' 'pg: postgres:// postgresql://'
expect 'diskory-cli library copy --from postgresql' 'postgresql://'
expect 'diskory-cli library copy --from a.dkx --to ' 'pg: postgres:// postgresql://'
expect 'vardel-cli c' 'count'
expect 'vardel-cli ' 'count factor list nth test'
expect 'vardel-cli n' 'nth'
expect 'vardel-cli nth 5 ' ''
expect 'vardel-cli f' 'factor'
expect 'vardel-cli count 10 ' ''
expect 'vardel-cli factor 12 ' ''
expect 'vardel-cli list --thr' '--threads'
expect 'vardel-cli list 100 ' ''
expect 'vardel-cli test 7 ' ''
expect 'vardel-cli list 100 -o ' 'B.DKX a.dkx c.pdf d.txt'
cd "$fixture/tree" || exit 1
expect 'diskory-cli scan ' 'other sub'
expect 'diskory-cli convert ' 'f.dkx other sub'

# optionsOffered PROGRAM [SUBCOMMAND]: every option of the help is a candidate for "-".
optionsOffered() {
    local program=$1 name
    name=$(basename "$program")
    shift
    local offered option
    offered=" $(complete "$name $* -" | tr '\n' ' ') "
    for option in $("$program" "$@" --help | awk -f "$help_options"); do
        [[ $offered == *" $option "* ]] || fail "$name $* --help prints $option; the completion does not offer it"
    done
}
# Every subcommand that a program's help names is offered.
for program in "$diskory_cli" "$vardel_cli"; do
    name=$(basename "$program")
    offered=" $(complete "$name " | tr '\n' ' ') "
    for command in $("$program" --help | awk -v program="$name" -f "${help_options%/*}/help_commands.awk"); do
        [[ $offered == *" $command "* ]] || fail "$name --help names the command $command; the completion does not offer it"
    done
done

optionsOffered "$diskory_cli"
for command in scan convert cover diff find; do optionsOffered "$diskory_cli" "$command"; done
for action in add list remove init copy; do optionsOffered "$diskory_cli" library "$action"; done
optionsOffered "$vardel_cli"
for command in list count test factor nth; do optionsOffered "$vardel_cli" "$command"; done

[[ $status == 0 ]] && echo "bash: every completion as expected"
exit $status
