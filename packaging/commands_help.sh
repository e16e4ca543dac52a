#!/usr/bin/env bash
# Prints strlenbv-cli's help followed by the options of each of its commands, in one text: what the
# manual page and the bash completion are made from. Usage: commands_help.sh CLI [--help|--version]
set -euo pipefail
cli=$1
if [ "${2:---help}" = --version ]; then
  exec "$cli" --version
fi
top=$("$cli" --help)
printf '%s\n' "$top"
# The commands are the entries of the "Subcommands:" list, each indented by two spaces.
commands=$(printf '%s\n' "$top" | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p')
for command in $commands; do
  help=$("$cli" "$command" --help)
  # Its positionals and options, less the help option that every command has.
  options=$(printf '%s\n' "$help" | sed -n '/^\(Positionals\|Options\):/,$p' |
            grep -v -e '^\(Positionals\|Options\):' -e '^  -h,--help ' -e '^$' || true)
  if [ -n "$options" ]; then
    printf '\n%s:\n%s\n' "$(printf '%s\n' "$help" | sed -n 's/^Usage: //p')" "$options"
  fi
done
