
# Words of the form -x=KIND take a value: KIND "file" completes file names, an empty KIND nothing.
_strlenbv_cli() {
  local cur prev words cword
  if declare -F _init_completion >/dev/null; then
    _init_completion -n := || return
  else
    words=("${COMP_WORDS[@]}")
    cword=$COMP_CWORD
    cur=${words[cword]}
    prev=${words[cword - 1]}
  fi
  # The command is the first word that is neither a global option nor the value of one.
  local command="" i=1 word global
  global=" $(_strlenbv_cli_words "") "
  while ((i < cword)); do
    word=${words[i]}
    if [[ $word == -* && $global == *" $word="* ]]; then
      ((i += 2))
    elif [[ $word == -* ]]; then
      ((i++))
    else
      command=$word
      break
    fi
  done
  local entry entries
  entries=$(_strlenbv_cli_words "$command")
  for entry in $entries; do
    if [[ $entry == "$prev="* ]]; then
      if [[ $entry == *=file ]]; then
        compopt -o filenames 2>/dev/null
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
      fi
      return
    fi
  done
  if [[ $cur == -* ]]; then
    local options=()
    for entry in $entries; do
      [[ $entry == -* ]] && options+=("${entry%%=*}")
    done
    mapfile -t COMPREPLY < <(compgen -W "${options[*]}" -- "$cur")
  elif [[ -z $command ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$_strlenbv_cli_commands" -- "$cur")
  elif [[ " $entries " == *" @candidates "* ]]; then
    mapfile -t COMPREPLY < <(compgen -W "$("${words[0]}" list 2>/dev/null | cut -f2)" -- "$cur")
  elif [[ " $entries " == *" @json "* ]]; then
    compopt -o filenames 2>/dev/null
    mapfile -t COMPREPLY < <(compgen -f -X '!*.json' -- "$cur"; compgen -d -- "$cur")
  fi
}
complete -F _strlenbv_cli strlenbv-cli
