# fish completion for vesk-edit.
complete -c vesk-edit -s N -l no-effects -d 'start without the special effects'
complete -c vesk-edit -s h -l help -d 'show the help'
complete -c vesk-edit -l version -d 'show the version'
complete -c vesk-edit -F
