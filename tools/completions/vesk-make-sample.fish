# fish completion for vesk-make-sample.
complete -c vesk-make-sample -l force -d 'replace an existing file'
complete -c vesk-make-sample -s h -l help -d 'show the help'
complete -c vesk-make-sample -l version -d 'show the version'
complete -c vesk-make-sample -F
