#!/usr/bin/env bash
# The bash completion made from strlenbv-cli's help: commands, the options of the command at hand
# (after global options and their values), file names for file options, candidate names and JSON files
# for positionals; on its own and under the bash-completion library when that is installed.
# Usage: completion_test.sh COMPLETION CLI
set -o pipefail
completion=$1
cli=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
touch "$work/old.json" "$work/notes.txt"
status=0
# complete WORD...: the completions of the last word, one line, sorted.
complete_words() {
  COMP_WORDS=("$cli" "$@")
  COMP_CWORD=$#
  COMP_LINE="${COMP_WORDS[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  _strlenbv_cli
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' '
}
expect() { # expect WANTED WORD...: every word of WANTED is among the completions
  local got wanted=$1
  shift
  got=" $(complete_words "$@")"
  for w in $wanted; do
    if [[ $got != *" $w "* ]]; then
      echo "FAIL: strlenbv-cli $* -> [$got], missing $w" >&2
      status=1
    fi
  done
}
reject() { # reject UNWANTED WORD...: no word of UNWANTED is among the completions
  local got unwanted=$1
  shift
  got=" $(complete_words "$@")"
  for w in $unwanted; do
    if [[ $got == *" $w "* ]]; then
      echo "FAIL: strlenbv-cli $* -> [$got], has $w" >&2
      status=1
    fi
  done
}
cases() { # the cases, against the completion function loaded last
  expect "validate" val
  expect "sweep" --pin 3 sw
  expect "sweep" --candidate ./libmine.so:my_strlen --timeout 60 sw
  expect "--timeout --isolate --candidate --pin --version" --
  expect "--repetitions --calls --lengths --offsets --json --svg" sweep --
  expect "--all --json" --candidate ./libmine.so:my_strlen bench --
  reject "--lengths --isolate" bench --
  expect "--jobs --all" --isolate validate --all --
  expect "StrLen_RTL StrLen_QVR_SSE2_4_a" validate StrLen_
  expect "StrLen_HNX_SSE2_2_b" --pin 2 sweep StrLen_RTL StrLen_HNX
  expect "$work/notes.txt $work/old.json" bench --json "$work/"
  expect "$work/old.json" compare "$work/"
  reject "$work/notes.txt" compare "$work/"
  reject "StrLen_RTL" validate --jobs ""
  reject "StrLen_RTL" sweep --calls Str
  # Every command of the program's help is completed.
  for command in $("$cli" --help | sed -n '/^Subcommands:/,/^$/s/^  \([a-z][a-z0-9-]*\).*/\1/p'); do
    expect "$command" "${command:0:3}"
  done
}
library=/usr/share/bash-completion/bash_completion
for mode in alone library; do
  if [ $mode = library ]; then
    [ -f $library ] || { echo "completion: no $library, its case skipped"; continue; }
    source $library
  fi
  source "$completion"
  cases
  [ $status -eq 0 ] && echo "completion ($mode): all cases passed"
done
exit $status
