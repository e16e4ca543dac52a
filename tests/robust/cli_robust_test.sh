#!/usr/bin/env bash
# strlenbv-cli --timeout, --isolate and audit. A limit far below a validation's or a benchmark's time
# makes every candidate time out: the lines say Failed, stderr names each, and the run goes on.
set -u
cli="$(realpath "$1")"
passed=0
failed=0

# expect STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...: Perl patterns over the whole output (\n for a line break)
expect() {
  local status="$1" out_pattern="$2" err_pattern="$3"
  shift 3
  local out err actual
  "$cli" "$@" >stdout.txt 2>stderr.txt
  actual=$?
  out=$(cat stdout.txt)
  err=$(cat stderr.txt)
  if [ "$actual" -eq "$status" ] && grep -qzP -- "$out_pattern" <<<"$out" && grep -qzP -- "$err_pattern" <<<"$err"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: strlenbv-cli $* -> status $actual (want $status)" >&2
    echo "stdout: $out" | head -5 >&2
    echo "stderr: $err" | head -5 >&2
  fi
}

cd "$(mktemp -d)" || exit 1
expect 1 $'^StrLen_RTL\t0\tFailed\\nStrLen_QVR_IA32_1_a\t4\tFailed\\n$' \
  $'StrLen_RTL timed out after 0.05 s\\n.*StrLen_QVR_IA32_1_a timed out after 0.05 s' --timeout 0.05 validate 0 5
expect 1 $'^StrLen_RTL\t0\tFailed\\n$' 'StrLen_RTL timed out after 0.05 s' --isolate --timeout 0.05 validate 0
expect 1 $'^StrLen_RTL\tFailed\t' 'StrLen_RTL timed out after 0.05 s' --timeout 0.05 bench 0
expect 2 '' 'give a positive number of seconds' --timeout 0 validate 0
expect 2 '' 'give a positive number of seconds' --timeout nan validate 0
expect 2 '' '--timeout' --timeout abc validate 0
# Above the maximum the deadline in nanoseconds overflowed and every candidate failed at once.
expect 2 '' 'at most 1000000' --timeout 1e10 validate 0
expect 2 '' 'at most 1000000' --timeout 1e30 validate 0
expect 2 '' 'at most 1000000' --timeout 1000000.5 validate 0
expect 0 $'^0\tStrLen_RTL\t0\\n' '' --timeout 1000000 list
expect 0 $'^StrLen_RTL\t0\tclean\\nStrLen_QVR_SSE2_1_a\t4\tclean\\n$' '' audit 0 StrLen_QVR_SSE2_1_a
expect 2 '' 'either --all or one or more candidates' audit
count=$("$cli" list | wc -l)
expect 2 '' "no candidate with index $count" audit "$count"
expect 0 '' '' --help

lines=$("$cli" audit --all | grep -c $'\tclean$')
if [ "$lines" -eq "$count" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: audit --all: $lines clean lines" >&2; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
