#!/bin/zsh -f
# completion_test.zsh COMPLETIONS DISKORY_CLI VARDEL_CLI
#
# Loads the zsh completions in COMPLETIONS (_diskory-cli, _vardel-cli) with compinit, then
# completes command lines in an interactive zsh on a pseudo-terminal: subcommands, options, option
# values, folders for scan, catalogue files for convert and cover. Every option that a program's
# --help, or a subcommand's, prints must be listed after that subcommand.
completions=${1:A}
diskory_cli=${2:A}
vardel_cli=${3:A}
help_options=${0:A:h:h:h}/testsupport/help_options.awk
export LC_ALL=C.UTF-8 LANGUAGE=
setopt extendedglob
zmodload zsh/zpty zsh/datetime || { print -u2 "FAIL: zsh has no zpty module"; exit 1 }

integer failures=0
fail() {
  print -u2 -r -- "FAIL: $*"
  (( failures++ ))
}

# 1. The functions load without error and compinit binds them to the programs.
fpath=($completions $fpath)
autoload -Uz compinit
compinit -u -D
for program in diskory-cli vardel-cli; do
  [[ $_comps[$program] == _$program ]] || fail "compinit does not bind _$program to $program"
  autoload -Uz +X _$program || fail "_$program does not load"
  (( $+functions[_$program] )) || fail "_$program is not defined after loading"
done

# 2. Completion in an interactive shell. After each line, Ctrl-X prints the edited buffer between
# << and >>, so what completion made of the line can be read back.
fixture=$(mktemp -d)
trap 'zpty -d shell 2> /dev/null; rm -rf $fixture' EXIT
mkdir -p $fixture/files $fixture/tree/sub
touch $fixture/files/{a.dkx,c.pdf,d.txt} $fixture/tree/f.txt

zpty -b shell 'zsh -f -i'
# readUntil PATTERN: read the terminal into $output until it matches PATTERN (10 s at most).
readUntil() {
  local chunk
  local -F deadline=$(( EPOCHREALTIME + 10 ))
  output=
  while (( EPOCHREALTIME < deadline )); do
    if zpty -r -t shell chunk; then
      output+=$chunk
      [[ $output == *${~1}* ]] && return 0
    else
      sleep 0.02
    fi
  done
  return 1
}
# KEYTIMEOUT: Ctrl-X begins other key bindings, for which zle would wait 0.4 s after each line.
zpty -w shell "unset zle_bracketed_paste; stty cols 200; PS1='%% '; LISTMAX=0; KEYTIMEOUT=1"
zpty -w shell "fpath=($completions \$fpath); autoload -Uz compinit; compinit -u -D"
zpty -w shell 'finish() { print -r -- "<<$BUFFER>>"; zle kill-whole-line }; zle -N finish; bindkey "^X" finish'
# The marker is computed, so the echo of the command itself does not match it.
zpty -w shell 'print STARTED-$((6 * 7))'
readUntil 'STARTED-42*%' || { fail "the interactive zsh does not start"; exit 1 }

# expect DIR LINE RESULT: a Tab at the end of LINE in DIR turns the line into RESULT.
expect() {
  zpty -w shell "cd $fixture/$1"
  zpty -w -n shell "$2"$'\t\x18'
  if ! readUntil '<<*>>'; then
    fail "'$2' gives no answer"
    return
  fi
  local result=${${output##*<<}%%>>*}
  [[ $result == $3 ]] || fail "'$2' becomes '$result', not '$3'"
}
expect files 'diskory-cli sc' 'diskory-cli scan '
expect files 'diskory-cli scan --fo' 'diskory-cli scan --format='
expect files 'diskory-cli scan --format=h' 'diskory-cli scan --format=html '
expect files 'diskory-cli convert ' 'diskory-cli convert a.dkx '
expect files 'diskory-cli cover a.dkx -o ' 'diskory-cli cover a.dkx -o c.pdf '
expect files 'diskory-cli library in' 'diskory-cli library init '
expect files 'diskory-cli library co' 'diskory-cli library copy '
expect files 'diskory-cli library copy --fr' 'diskory-cli library copy --from='
expect files 'diskory-cli find x --library=postgresq' 'diskory-cli find x --library=postgresql://'
expect files 'diskory-cli library copy --from=a.dkx --to=pg' 'diskory-cli library copy --from=a.dkx --to=pg:'
expect tree 'diskory-cli scan ' 'diskory-cli scan sub/'
expect files 'vardel-cli co' 'vardel-cli count '
expect files 'vardel-cli fa' 'vardel-cli factor '
expect files 'vardel-cli nt' 'vardel-cli nth '
expect files 'vardel-cli list --thr' 'vardel-cli list --threads='
expect files 'vardel-cli list 100 --ou' 'vardel-cli list 100 --output='

# optionsListed PROGRAM [SUBCOMMAND]: Ctrl-D after "-" lists every option of the help.
optionsListed() {
  local program=$1 name=${1:t}
  shift
  local line="$name${*:+ $*}"
  zpty -w -n shell "$line -"$'\x04\x18'
  if ! readUntil '<<*>>'; then
    fail "'$line -' lists nothing"
    return
  fi
  # The listing without the terminal's control sequences and line ends.
  local listing=${output//$'\e'\[[0-9;?]#[A-Za-z]/ }
  listing=" ${listing//[$'\r\n']/ } "
  local option
  for option in $($program "$@" --help | awk -f $help_options); do
    [[ $listing == *" $option "* ]] || fail "$line --help prints $option; the completion does not list it"
  done
}
# Every subcommand that a program's help names is listed after the program's name.
for program in $diskory_cli $vardel_cli; do
  zpty -w -n shell "${program:t} "$'\x04\x18'
  readUntil '<<*>>' || fail "'${program:t} ' lists nothing"
  listing=${output//$'\e'\[[0-9;?]#[A-Za-z]/ }
  listing=" ${listing//[$'\r\n']/ } "
  for command in $($program --help | awk -v program=${program:t} -f ${help_options:h}/help_commands.awk); do
    [[ $listing == *" $command "* ]] || fail "${program:t} --help names the command $command; the completion does not list it"
  done
done

optionsListed $diskory_cli
for command in scan convert cover diff find; optionsListed $diskory_cli $command
optionsListed $vardel_cli
for command in list count test factor nth; optionsListed $vardel_cli $command

(( failures == 0 )) && print "zsh: every completion as expected"
exit $(( failures > 0 ))
