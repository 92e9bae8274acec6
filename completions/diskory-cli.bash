# bash completion for diskory-cli                                     -*- shell-script -*-
# Installed as share/bash-completion/completions/diskory-cli, where bash-completion loads it the
# first time diskory-cli is completed.

_diskory_cli()
{
    local cur prev words cword split
    _init_completion -s || return

    local command='' i
    for ((i = 1; i < cword; i++)); do
        case ${words[i]} in
            scan | convert | cover)
                command=${words[i]}
                break
                ;;
        esac
    done

    case $prev in
        --format)
            COMPREPLY=($(compgen -W 'dkx html txt' -- "$cur"))
            return
            ;;
        -o | --output)
            if [[ $command == cover ]]; then
                _filedir pdf
            else
                _filedir
            fi
            return
            ;;
        --columns)
            COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8' -- "$cur"))
            return
            ;;
        --depth | --threads | --cd-name | --headline)
            return
            ;;
    esac
    $split && return

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '-h --help --help-all -v --version' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'scan convert cover' -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        local options='-o --output -h --help --help-all -v --version'
        case $command in
            scan) options+=' --depth --files --cd-name --headline --format --threads' ;;
            convert) options+=' --format' ;;
            cover) options+=' --columns --cd-name' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        scan) _filedir -d ;;
        convert | cover) _filedir dkx ;;
    esac
} &&
    complete -F _diskory_cli diskory-cli
