#!/usr/bin/env bash
# Builds examples/my_strlen.c with the README's one command and checks it with strlenbv-cli: audit (the
# contract around each call and reads near the guard pages) and a short sweep (the length it returns at
# every length 0 to 130 and every offset within a 64-byte line). With --validate it also runs the
# seventeen tests, which take about a minute: left out of the ctest run.
# Usage: example_routine_test.sh CC CLI SOURCE [--validate] (CC may carry flags: "cc -m32")
set -euo pipefail
read -r -a cc <<<"$1"
cli=$2
source=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"${cc[@]}" -O2 -shared -fPIC -o "$work/libmy_strlen.so" "$source"
routine=(--candidate "$work/libmy_strlen.so:my_strlen")
fail() { echo "example_routine_test: $*" >&2; exit 1; }

audit=$("$cli" "${routine[@]}" audit my_strlen) || fail "audit failed: $audit"
[[ $audit =~ ^my_strlen$'\t'[0-9A-F]$'\t'clean$ ]] || fail "audit: $audit"

"$cli" "${routine[@]}" sweep my_strlen --lengths 0-130 --offsets 0-63 --calls 1 --repetitions 1 \
  >"$work/sweep" 2>"$work/sweep.err" || fail "sweep failed: $(grep -m3 Failed "$work/sweep")$(cat "$work/sweep.err")"
points=$(grep -cE $'^my_strlen\t[0-9]+\t[0-9]+\t[0-9.]+(\t|$)' "$work/sweep")
[ "$points" -eq $((131 * 64)) ] || fail "sweep: $points timed points of $((131 * 64))"

if [ "${4:-}" = --validate ]; then
  verdict=$("$cli" "${routine[@]}" validate my_strlen) || fail "validate: $verdict"
  [[ $verdict =~ $'\t'Passed$ ]] || fail "validate: $verdict"
fi
echo "examples/my_strlen.c: audit clean, $points sweep points right${4:+, the seventeen tests passed}"
