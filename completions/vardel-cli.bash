# bash completion for vardel-cli                                      -*- shell-script -*-
# Installed as share/bash-completion/completions/vardel-cli, where bash-completion loads it the
# first time vardel-cli is completed.

_vardel_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    case $prev in
        -o | --output)
            _filedir
            return
            ;;
        --threads)
            return
            ;;
    esac
    $split && return

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-o --output --threads --status -h --help --help-all -v --version' -- "$cur"))
        return
    fi

    local i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            list | count | test | factor | nth) return ;; # the numbers are the user's to type
        esac
    done
    COMPREPLY=($(compgen -W 'list count test factor nth' -- "$cur"))
} &&
    complete -F _vardel_cli vardel-cli
