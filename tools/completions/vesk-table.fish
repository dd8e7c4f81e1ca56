# fish completion for vesk-table.
set -l commands list export import diff check recover
complete -c vesk-table -f -n "not __fish_seen_subcommand_from $commands" -a list -d 'the whole table as aligned text'
complete -c vesk-table -f -n "not __fish_seen_subcommand_from $commands" -a export -d 'every record as CSV or JSON'
complete -c vesk-table -f -n "not __fish_seen_subcommand_from $commands" -a import -d 'read a CSV or JSON export back'
complete -c vesk-table -f -n "not __fish_seen_subcommand_from $commands" -a diff -d 'the differences of two tables'
complete -c vesk-table -f -n "not __fish_seen_subcommand_from $commands" -a check -d 'odd texts, control bytes, negative numbers'
complete -c vesk-table -f -n "not __fish_seen_subcommand_from $commands" -a recover -d 'undo an interrupted save'
complete -c vesk-table -l help -d 'show the help'
complete -c vesk-table -n "not __fish_seen_subcommand_from $commands" -l version -d 'show the version'
complete -c vesk-table -n "__fish_seen_subcommand_from list" -l level -x -a '1 2 3 4 5 6 7 8 9 10 11 12' -d 'only one level'
complete -c vesk-table -n "__fish_seen_subcommand_from export" -l format -x -a 'csv tsv json lines' -d 'the format'
complete -c vesk-table -n "__fish_seen_subcommand_from import" -l format -x -a 'csv tsv json' -d 'the format'
complete -c vesk-table -n "__fish_seen_subcommand_from export import" -l delimiter -x -a 'comma semicolon tab' -d 'the CSV separator'
complete -c vesk-table -n "__fish_seen_subcommand_from export import" -l spreadsheet-safe -d 'formulas kept as text'
complete -c vesk-table -n "__fish_seen_subcommand_from import" -l encoding -x -a 'utf-8 cp1252' -d "the file's encoding"
complete -c vesk-table -n "__fish_seen_subcommand_from import" -s p -l partial -d 'only some columns or records'
complete -c vesk-table -n "__fish_seen_subcommand_from export" -s o -l output -r -F -d 'write to FILE'
complete -c vesk-table -n "__fish_seen_subcommand_from import" -s n -l dry-run -d 'show what would change'
complete -c vesk-table -n "__fish_seen_subcommand_from $commands" -F
