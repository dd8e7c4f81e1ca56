# bash completion for vesk-edit, vesk-table and vesk-make-sample: commands, options, formats,
# and file names (tables, CSV and JSON files) where a file is wanted.

_vesk_files() {
    # Tables by any name; exports by their ending; folders to go into.
    local IFS=$'\n'
    COMPREPLY+=($(compgen -f -- "$1"))
}

_vesk_edit() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '-N --no-effects --help --version --' -- "$cur"))
    else
        _vesk_files "$cur"
    fi
}

_vesk_make_sample() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    COMPREPLY=()
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W '--force --help --version' -- "$cur"))
    else
        _vesk_files "$cur"
    fi
}

_vesk_table() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}
    local commands='list export import diff check recover apply mod-info report'
    COMPREPLY=()
    if ((COMP_CWORD == 1)); then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --format)
            if [[ ${COMP_WORDS[1]} == export ]]; then COMPREPLY=($(compgen -W 'csv tsv json lines' -- "$cur"))
            else COMPREPLY=($(compgen -W 'csv tsv json' -- "$cur")); fi
            return ;;
        --delimiter) COMPREPLY=($(compgen -W "comma semicolon tab" -- "$cur")); return ;;
        --encoding) COMPREPLY=($(compgen -W 'utf-8 cp1252' -- "$cur")); return ;;
        --level) COMPREPLY=($(compgen -W '1 2 3 4 5 6 7 8 9 10 11 12' -- "$cur")); return ;;
        -o|--output|--against) _vesk_files "$cur"; return ;;
        --mod) if [[ ${COMP_WORDS[1]} == report ]]; then _vesk_files "$cur"; return; fi ;;  # diff's is a flag
        --title|--author|--description) return ;;
    esac
    if [[ $cur == -* ]]; then
        local options='--help'
        case ${COMP_WORDS[1]} in
            list) options+=' --level' ;;
            export) options+=' --format -o --output --delimiter --spreadsheet-safe' ;;
            import) options+=' --format --delimiter --spreadsheet-safe --encoding -p --partial -n --dry-run' ;;
            diff) options+=' --mod -o --output --title --author --description' ;;
            apply) options+=' -n --dry-run --reverse --force' ;;
            report) options+=' -o --output --against --mod' ;;
        esac
        COMPREPLY=($(compgen -W "$options" -- "$cur"))
    else
        _vesk_files "$cur"
    fi
}

complete -o filenames -F _vesk_edit vesk-edit
complete -o filenames -F _vesk_make_sample vesk-make-sample
complete -o filenames -F _vesk_table vesk-table
