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
            scan | convert | cover | diff | library | find)
                command=${words[i]}
                break
                ;;
        esac
    done
    local action='' j
    if [[ $command == library ]]; then
        for ((j = i + 1; j < cword; j++)); do
            case ${words[j]} in
                add | list | remove | init | copy) action=${words[j]} ;;
            esac
        done
    fi

    case $prev in
        --format)
            if [[ $command == find || $command == diff ]]; then
                COMPREPLY=($(compgen -W 'txt csv json' -- "$cur"))
            else
                COMPREPLY=($(compgen -W 'dkx html txt csv json' -- "$cur"))
            fi
            return
            ;;
        --library | --from | --to)
            # An SQLite file, or the beginning of a PostgreSQL location (a URI or pg:KEY=VALUE).
            _filedir sqlite
            local -a servers
            servers=($(compgen -W 'postgresql:// postgres:// pg:' -- "$cur"))
            COMPREPLY+=("${servers[@]}")
            if ((${#servers[@]} > 0 && ${#COMPREPLY[@]} == ${#servers[@]})); then
                compopt -o nospace 2> /dev/null
            fi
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
        --depth | --threads | --cd-name | --headline | --in | --limit)
            return
            ;;
    esac
    $split && return

    if [[ -z $command ]]; then
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W '-h --help --help-all -v --version --library' -- "$cur"))
        else
            COMPREPLY=($(compgen -W 'scan convert cover diff library find' -- "$cur"))
        fi
        return
    fi

    if [[ $cur == -* ]]; then
        local options='-h --help --help-all -v --version --library'
        case $command in
            scan) options+=' -o --output --depth --files --cd-name --headline --format --threads --add-to-library' ;;
            convert) options+=' -o --output --format' ;;
            cover) options+=' -o --output --columns --cd-name' ;;
            diff) options+=' -o --output --depth --files --format' ;;
            find) options+=' --in --headlines --entries --limit --format' ;;
            library) [[ $action == copy ]] && options+=' --from --to' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
        return
    fi

    case $command in
        scan) _filedir -d ;;
        convert) _filedir '@(dkx|csv|json)' ;;
        cover) _filedir dkx ;;
        diff) _filedir '@(dkx|csv|json)' ;;
        library)
            case $action in
                '') COMPREPLY=($(compgen -W 'add copy init list remove' -- "$cur")) ;;
                add) _filedir dkx ;;
            esac
            ;;
    esac
} &&
    complete -F _diskory_cli diskory-cli
