# bash completion for vaskor-calc and vaskor-holidays.  The commands and
# flags are read from the programs' own --help, so they follow the
# installed version; flags that take a file complete file names.

_vaskor_calc()
{
    local cur prev command i
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    command=
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            -*) ;;
            *) command=${COMP_WORDS[i]}; break ;;
        esac
    done
    case $prev in
        --settings|--holidays|--fees|--svg|--output|-o)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
    esac
    if [[ -z $command ]]; then
        local commands
        commands=$("${COMP_WORDS[0]}" --help 2>/dev/null |
            awk '/^Commands:/ {on = 1; next} on && /^  [a-z]/ {print $1} on && /^$/ {on = 0}')
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    local flags
    flags=$("${COMP_WORDS[0]}" "$command" --help 2>/dev/null | grep -o -- '--[a-z][a-z0-9-]*' | sort -u)
    COMPREPLY=($(compgen -W "$flags" -- "$cur"))
}
complete -F _vaskor_calc vaskor-calc

_vaskor_holidays()
{
    local cur prev
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    case $prev in
        -o|--output|--verify)
            COMPREPLY=($(compgen -f -- "$cur"))
            return ;;
    esac
    if [[ $cur == -* ]]; then
        local flags
        flags=$("${COMP_WORDS[0]}" --help 2>/dev/null | grep -o -- '--\?[a-z][a-z-]*' | grep '^-' | sort -u)
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
    fi
}
complete -F _vaskor_holidays vaskor-holidays
