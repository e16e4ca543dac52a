#!/usr/bin/env bash
# strlenbv-cli validate --jobs: bad counts are refused before anything runs, and --help says how the
# parallel run differs from the one-thread run.
set -u
cli="$1"
failed=0

# expect STATUS PATTERN ARGS...: the exit status, and a pattern the combined output must match.
expect() {
  local status="$1" pattern="$2"
  shift 2
  local output actual
  output=$("$cli" "$@" 2>&1)
  actual=$?
  if [ "$actual" -ne "$status" ] || ! grep -qE -- "$pattern" <<<"$output"; then
    failed=$((failed + 1))
    echo "FAILED: strlenbv-cli $* -> status $actual (want $status), output:" >&2
    echo "$output" | head -5 >&2
  fi
}

for bad in -1 x 2x 99999999999 ''; do
  expect 2 "--jobs: expects a whole number of 0 or more, not '$bad'" validate --jobs "$bad" 0
done
expect 2 'either --all or one or more candidates' validate --jobs 4
count=$("$cli" list | wc -l)
expect 2 "no candidate with index $count" validate --jobs 4 "$count"
expect 0 'every candidate before it passed' validate --help
expect 0 '--jobs' validate --help

[ "$failed" -eq 0 ] && echo "all passed"
exit $((failed > 0))
