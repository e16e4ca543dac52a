#!/usr/bin/env bash
# strlenbv-cli --candidate: the rows of loaded routines in every command, the errors that name what
# did not load, and the progress that goes to a terminal and nowhere else.
set -u
cli="$1" routines="$2" unresolved="$3" not_library="$4"
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# digit INDEX: the alignment digit `list` shows for a row of the loaded routines.
digit() { "$cli" "${mine[@]}" list | awk -F '\t' -v i="$1" '$1 == i { print $3 }'; }

mine=(--candidate "$routines:usercand_strlen=Mine" --candidate "$routines:usercand_reads16"
      --candidate "$routines:usercand_wrong")

# The loaded routines' rows follow the built-in ones.
first=$("$cli" list | wc -l)
expect 0 "^$first"$'\tMine\t4$' "${mine[@]}" list
expect 0 "^$((first + 2))"$'\tusercand_wrong\t[0-9A-F]$' "${mine[@]}" list
expect 0 "^$first"$'\tStrLen_LIBC\t[0-9A-F]$' --candidate libc.so.6:strlen=StrLen_LIBC list
expect 0 $'Mine\t4' "${mine[@]}" align-check

# What does not load is named with the loader's text; nothing runs and nothing reaches stdout.
expect 2 "--candidate '/nonexistent/lib.so:f': cannot load '/nonexistent/lib.so': .*No such file or directory" \
  --candidate /nonexistent/lib.so:f list
expect 2 "cannot load '$not_library': .*invalid ELF header" --candidate "$not_library:f" list
expect 2 "cannot load '$unresolved': .*undefined symbol: usercand_missing_dependency" \
  --candidate "$unresolved:usercand_forwards" list
expect 2 "no routine 'usercand_nothing' in '$routines': .*undefined symbol: usercand_nothing" \
  --candidate "$routines:usercand_nothing" list
expect 2 "expected FILE:SYMBOL or FILE:SYMBOL=NAME" --candidate "$routines" list
expect 2 "'environ' in 'libc.so.6' is not code" --candidate libc.so.6:environ list
expect 2 "usercand_strlen=A.x1B\\[2J': the option may not hold" --candidate "$routines:usercand_strlen=A"$'\e'"[2J" list
out=$("$cli" --candidate "$routines:usercand_strlen" --candidate /nonexistent/lib.so:f validate "$first" 2>/dev/null)
check "a failed load printed '$out' to stdout" '[ -z "$out" ]'

# The verdicts of the broken routines, with progress on a terminal: stderr is the pseudo-terminal of
# script(1), stdout goes to a file.
command=$(printf '%q ' "$cli" "${mine[@]}" validate usercand_reads16 135)
script -qec "$command >$(printf '%q' "$work/stdout.txt")" "$work/terminal.txt" >/dev/null 2>&1
status=$?
check "validate of the broken routines exited $status (want 1)" '[ "$status" -eq 1 ]'
want=$(printf 'usercand_reads16\t%s\tFailed\nusercand_wrong\t%s\tFailed' "$(digit 134)" "$(digit 135)")
check "stdout holds the verdicts of the broken routines and nothing else" '[ "$(cat "$work/stdout.txt")" = "$want" ]'
check "progress names the candidate it is at and the count done" \
  'grep -q "\[0/2\] usercand_reads16" "$work/terminal.txt" && grep -q "\[1/2\] usercand_wrong" "$work/terminal.txt"'
check "progress estimates the time left" 'grep -qE "\[1/2\] usercand_wrong  \(about [0-9]+:[0-9]{2} left\)" "$work/terminal.txt"'
# A lone validation runs its tests in this thread, and its progress names the test under way: the
# routine fails test 8.
command=$(printf '%q ' "$cli" "${mine[@]}" validate usercand_reads16)
script -qec "$command >/dev/null" "$work/lone_terminal.txt" >/dev/null 2>&1
check "a lone validation's progress names its test" \
  'grep -q "\[0/1\] usercand_reads16  test 8 of 17, " "$work/lone_terminal.txt"'
# On one thread too the line carries the routine's own digit (the wrong routine fails at once).
jobs_out=$("$cli" "${mine[@]}" validate --jobs 1 usercand_wrong 2>/dev/null)
check "validate --jobs 1 printed '$jobs_out', not the line of the run on workers" \
  '[ "$jobs_out" = "$(sed -n 2p <<<"$want")" ]'

# bench shows its progress the same way (one routine that only returns keeps it short).
command=$(printf '%q ' "$cli" --candidate "$routines:usercand_quick" bench usercand_quick)
script -qec "$command >$(printf '%q' "$work/bench.txt")" "$work/bench_terminal.txt" >/dev/null 2>&1
check "bench progress names the candidate and the count" 'grep -q "\[0/1\] usercand_quick" "$work/bench_terminal.txt"'
check "bench keeps its progress off stdout" \
  'grep -qE "^usercand_quick\s4\s" "$work/bench.txt" && ! grep -q "left)" "$work/bench.txt"'

# A timed routine whose digit is F, the first letter of a failure line's "Failed", passed.
expect 0 $'^usercand_quick_at_15\tF\t[0-9]+\t' --candidate "$routines:usercand_quick_at_15" bench "$first"

finish
