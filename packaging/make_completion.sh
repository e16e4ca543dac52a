#!/usr/bin/env bash
# Writes the bash completion of strlenbv-cli from its help (commands_help.sh), so that it knows every
# command and option the program it was built with has. Usage: make_completion.sh CLI OUT
set -euo pipefail
here=$(dirname "$0")
cli=$1
out=$2
help=$("$here/commands_help.sh" "$cli")

# One word per option or positional of a help section: an option that takes a value gets "=" and the
# kind of value (file, or nothing), a positional becomes @candidates, @json or @other.
words_of() {
  local line head name type
  while IFS= read -r line; do
    # Entries are indented by two spaces; deeper lines continue a description.
    [[ $line =~ ^\ \ [^\ ] ]] || continue
    head=${line#  }
    head=${head%%  *}
    name=${head%% *}
    type=""
    [[ $head == *" "* ]] && type=${head#* }
    type=${type% REQUIRED}
    if [[ $name == -* ]]; then
      local value=""
      if [[ -n $type ]]; then
        value="="
        [[ $type =~ FILE|OUT|\.json ]] && value="=file"
      fi
      local alias
      for alias in ${name//,/ }; do printf '%s%s ' "$alias" "$value"; done
    elif [[ $name == candidates ]]; then
      printf '@candidates '
    elif [[ $type == *.json* ]]; then
      printf '@json '
    else
      printf '@other '
    fi
  done
}

section() { # the lines after the heading line that matches $1, up to the next empty line
  printf '%s\n' "$help" | awk -v heading="$1" 'found && /^$/ { exit } found { print } $0 ~ heading { found = 1 }'
}

commands=$(section '^Subcommands:$' | sed -n 's/^  \([a-z][a-z0-9-]*\).*/\1/p' | tr '\n' ' ')
[ -n "$commands" ] || { echo "make_completion.sh: no commands in the help of $cli" >&2; exit 1; }
{
  echo "# bash completion for strlenbv-cli, made from its help when it was built."
  echo "_strlenbv_cli_words() { # the options and positionals of a command, or the global ones for \"\""
  echo "  case \$1 in"
  echo "    \"\") echo '$(section '^Options:$' | words_of)' ;;"
  for command in $commands; do
    echo "    $command) echo '--help $(section "^strlenbv-cli $command .*:\$" | words_of)' ;;"
  done
  echo "  esac"
  echo "}"
  echo "_strlenbv_cli_commands='${commands% }'"
  cat "$here/completion_body.bash"
} >"$out.tmp"
mv "$out.tmp" "$out"
