#!/usr/bin/env bash
# strlenbv-cli's exit statuses and messages for listing and for bad command lines.
set -u
cli="$1"
passed=0
failed=0

# expect STATUS PATTERN ARGS...: the exit status, and a pattern the combined output must match.
expect() {
  local status="$1" pattern="$2"
  shift 2
  local output actual
  output=$("$cli" "$@" 2>&1)
  actual=$?
  if [ "$actual" -eq "$status" ] && grep -qE -- "$pattern" <<<"$output"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: strlenbv-cli $* -> status $actual (want $status), output:" >&2
    echo "$output" | head -5 >&2
  fi
}

# The number of built-in rows; the registry's own tests check the rows themselves.
count=$("$cli" list | wc -l)

expect 0 'validate' --help
expect 0 '^1\.3\.2$' --version
expect 0 $'^0\tStrLen_RTL\t0$' list
expect 0 "^$((count - 1))"$'\tStrLen_HNX_SSE2_2_d\t[048C]$' list
expect 2 'subcommand' 
expect 2 'either --all or one or more candidates' validate
expect 2 'either --all or one or more candidates' validate --all 3
expect 2 "no candidate with index $count" validate "$count"
expect 2 "no candidate named 'StrLen_Nothing_a'" validate StrLen_Nothing_a
expect 2 'bogus' bogus
expect 2 'extra' list extra
expect 2 '--bogus' validate 3 --bogus

# A listing that did not reach its file is no listing: a message and a non-zero status.
for args in "list" "--help" "compare --help"; do
  # shellcheck disable=SC2086
  message=$("$cli" $args 2>&1 >/dev/full)
  status=$?
  if [ "$status" -ne 0 ] && grep -q '^strlenbv-cli: cannot write the standard output' <<<"$message"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: strlenbv-cli $args >/dev/full -> status $status, stderr: $message" >&2
  fi
done

if "$cli" list | awk -F '\t' '$1 != NR - 1 { bad = 1 } END { exit bad }'; then
  passed=$((passed + 1))
else
  failed=$((failed + 1)); echo "FAILED: list does not number its rows 0 to $((count - 1)) in order" >&2
fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
