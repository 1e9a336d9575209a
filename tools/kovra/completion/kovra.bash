# bash completion for kovra: its commands, each command's options, the checks for
# kovra help and the files otherwise.
_kovra()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local command=${COMP_WORDS[1]}
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "pick params check test tree fmt diff report lsp help --help --version" -- "$cur"))
        return
    fi
    local options
    case $command in
        pick) options="--explain --strict --help" ;;
        params) options="--help" ;;
        check) options="--format=text --format=json --format=sarif --fix --diff --watch --help" ;;
        test) options="--junit --watch --help" ;;
        tree) options="--json --help" ;;
        fmt) options="--check --diff --drop-bom --line-ends=crlf --line-ends=lf --help" ;;
        diff) options="--git --help" ;;
        report)
            options="--tree --cases --simulator --output -o --help"
            # The report goes into a folder.
            if [[ ${COMP_WORDS[COMP_CWORD - 1]} == -o || ${COMP_WORDS[COMP_CWORD - 1]} == --output ]]; then
                COMPREPLY=($(compgen -d -- "$cur"))
                return
            fi ;;
        lsp) options="--stdio --help" ;;
        help)
            COMPREPLY=($(compgen -W "pick params check test tree fmt diff report lsp --markdown --checks --man \
                $(kovra help --checks 2>/dev/null)" -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -o filenames -F _kovra kovra
