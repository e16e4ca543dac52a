#!/usr/bin/env bash
# strlenbv-cli bench and benchtest in rounds: the limits of --rounds, --seed and --baseline, found before
# anything is timed; the summary and the baseline's ratio lines of a small run of routines that return
# at once; a name with a byte that is no UTF-8 in the --json document.
set -u
cli="$1" routines="$2"
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

quick=(--candidate "$routines:usercand_quick=Quick" --candidate "$routines:usercand_quick_at_15=Quick15")

# Each value out of its limits: exit 2, the message names the option and the limits, nothing on stdout
# and no document (a benchmark would take a second or more: the bound is the time too).
while IFS='|' read -r options message; do
  for command in "bench Quick" benchtest; do
    # shellcheck disable=SC2086
    expect 2 "$message" "${quick[@]}" $command $options --json "$work/refused.json"
    # shellcheck disable=SC2086
    out=$("$cli" "${quick[@]}" $command $options 2>/dev/null)
    check "$command $options printed '$out' to stdout" '[ -z "$out" ]'
  done
  check "$options left a document" '[ ! -e "$work/refused.json" ]'
done <<'TABLE'
--rounds 0|--rounds: '0' is not a whole number from 1 to 1000
--rounds 1001|--rounds: '1001' is not a whole number from 1 to 1000
--rounds -3|--rounds: '-3' is not a whole number from 1 to 1000
--rounds 2.5|--rounds: '2.5' is not a whole number from 1 to 1000
--rounds 99999999999999999999|--rounds: '99999999999999999999' is not a whole number from 1 to 1000
--rounds ten|--rounds: 'ten' is not a whole number from 1 to 1000
--seed -1|--seed: '-1' is not a whole number from 0 to 4294967295
--seed 4294967296|--seed: '4294967296' is not a whole number from 0 to 4294967295
--seed 0x10|--seed: '0x10' is not a whole number from 0 to 4294967295
--rounds 2 --baseline Nobody|--baseline: no candidate named 'Nobody'
--baseline 100000|--baseline: no candidate with index 100000
TABLE
expect 0 "--rounds N +Benchmark the candidates N times \(1 to 1000\)" bench --help
expect 0 "--seed S +The seed of the rounds' orders \(0 to 4294967295" benchtest --help

# Two routines that return at once, three rounds in the order of seed 7, against the first, which is
# benchmarked though not chosen: each candidate once per round, the summary with intervals, the ratio line in its format, and the seed.
"$cli" "${quick[@]}" bench --rounds 3 --seed 7 --baseline Quick Quick15 --json "$work/rounds.json" \
  >"$work/rounds.txt" 2>"$work/rounds.err"
check "the rounds run passed" '[ $? -eq 0 ]'
check "each candidate has a line per round" \
  '[ "$(grep -cE "^Quick	4(	[0-9]+){3}$" "$work/rounds.txt")" -eq 6 ] && [ "$(grep -cE "^Quick15	F(	[0-9]+){3}$" "$work/rounds.txt")" -eq 6 ]'
check "the summary names the rounds and the seed" \
  'grep -q "^Rounds: 3 in random order, seed 7 (--seed 7 repeats the orders)$" "$work/rounds.txt"'
check "the summary gives each median with its interval" \
  '[ "$(grep -cE "^Quick(15)?	[4F]	[0-9]+\.[0-9] ±[0-9]+\.[0-9] %	[0-9]+\.[0-9]{3} ns ±[0-9.]+ %	[0-9]+\.[0-9]{3} ns ±[0-9.]+ %$" "$work/rounds.txt")" -eq 2 ]'
check "three rounds are short of 95 %" 'grep -q "^Fewer than 6 rounds" "$work/rounds.txt"'
check "the ratio line" \
  'grep -qE "^Quick15  [0-9]+\.[0-9]{3}× \[[0-9]+\.[0-9]{3}, [0-9]+\.[0-9]{3}\] (faster than|slower than|no difference shown against) Quick$" "$work/rounds.txt"'
check "stderr names the seed as the run starts" 'grep -q "3 rounds of 2 candidates in random order, seed 7" "$work/rounds.err"'
check "the document records the rounds" \
  'python3 -c "import json, sys; d = json.load(open(sys.argv[1])); assert (d[\"rounds\"], d[\"seed\"], d[\"baseline\"]) == (3, 7, \"Quick\"); assert sorted((r[\"round\"], r[\"name\"]) for r in d[\"results\"]) == [(r, n) for r in (1, 2, 3) for n in (\"Quick\", \"Quick15\")]" "$work/rounds.json"'

expect 0 "Without --rounds, 10 rounds" bench --help

# A loaded routine's name with the byte 0xFF: the document is written, with U+FFFD in its place.
name=$'Quick\xff'
"$cli" --candidate "$routines:usercand_quick=$name" bench "$name" --json "$work/ff.json" >/dev/null 2>&1
check "a name with 0xFF does not stop the run or its document" '[ $? -eq 0 ] && [ -s "$work/ff.json" ]'
check "the name is written with U+FFFD" \
  'python3 -c "import json, sys; d = json.load(open(sys.argv[1], encoding=\"utf-8\")); assert d[\"results\"][0][\"name\"] == \"Quick\ufffd\"" "$work/ff.json"'

finish
