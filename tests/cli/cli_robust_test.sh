#!/usr/bin/env bash
# strlenbv-cli --timeout, --isolate and audit. A limit far below a validation's or a benchmark's time
# makes every candidate time out: the lines say Failed, stderr names each, and the run goes on.
set -u
cli="$(realpath "$1")"
hostile="$(realpath "$2")"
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

# A routine that blocks the time-limit signal cannot be stopped in the process: the run ends with the
# lines made so far and status 3, in one thread and on workers; in a child process it just times out.
faults=(--candidate "$hostile:hostile_reads_low_page")
hangs=(--candidate "$hostile:hostile_blocks_signals_and_hangs")
expect 3 $'^hostile_reads_low_page\t[0-9A-F]\tFailed\\n$' \
  'hostile_blocks_signals_and_hangs did not take the time-limit signal.*--isolate' \
  --timeout 0.2 "${faults[@]}" "${hangs[@]}" validate --jobs 1 133 134
expect 3 $'^hostile_reads_low_page\t[0-9A-F]\tFailed\\n$' 'hostile_blocks_signals_and_hangs did not take' \
  --timeout 0.2 "${faults[@]}" "${hangs[@]}" validate 133 134
expect 3 '\A\n?\z' 'hostile_blocks_signals_and_hangs did not take' --timeout 0.2 "${hangs[@]}" bench 133
expect 3 '\A\n?\z' 'hostile_blocks_signals_and_hangs did not take' \
  --timeout 0.2 "${hangs[@]}" sweep --lengths 1 --offsets 0 --calls 10 --repetitions 1 133
expect 3 '\A\n?\z' 'hostile_blocks_signals_and_hangs did not take' --timeout 0.2 "${hangs[@]}" audit 133
expect 1 $'^hostile_reads_low_page\t[0-9A-F]\tFailed\\nhostile_blocks_signals_and_hangs\t[0-9A-F]\tFailed\\n$' \
  'hostile_blocks_signals_and_hangs timed out after 0.5 s' --isolate --timeout 0.5 "${faults[@]}" "${hangs[@]}" \
  validate 133 134
expect 1 $'^hostile_blocks_signals_and_hangs\t[0-9A-F]\ttimed out after 0.5 s\\n$' '' \
  --isolate --timeout 0.5 "${hangs[@]}" audit 133
expect 1 $'^hostile_resets_segv_handler\t[0-9A-F]\t.*changed the handler of SIGSEGV' '' \
  --candidate "$hostile:hostile_resets_segv_handler" audit 133

# On workers (the default), a loaded routine that takes the fault handler runs beside no other
# candidate: it alone is blamed, and the neighbour's fault meets the tool's handler.
expect 1 $'^hostile_resets_segv_handler\t[0-9A-F]\tFailed\\nhostile_reads_low_page\t[0-9A-F]\tFailed\\n$' \
  '(?s)\A(?!.*another worker).*strlenbv-cli: hostile_resets_segv_handler changed the handler of SIGSEGV\n' \
  --candidate "$hostile:hostile_resets_segv_handler" "${faults[@]}" validate --jobs 2 133 134

# What broke goes to stderr, one line per failed candidate; stdout keeps the exact lines.
for mode in "" --isolate; do
  expect 1 $'^hostile_reads_low_page\t[0-9A-F]\tFailed\\n$' \
    'strlenbv-cli: hostile_reads_low_page: Function failed in Validate on exception1 String: length 0 at page offset [0-9]+: Access violation at address [0-9A-F]+\. Access of address [0-9A-F]+ \(code at libstrlenbv_hostile_routines\.so\+0x[0-9a-f]+\)\n' \
    $mode "${faults[@]}" validate 133
done

# One routine, one reason: validate, bench and sweep name the same breach on stderr, each after its own
# place of the failing call.
clobbers=(--candidate "$hostile:hostile_clobbers_bx")
breach='changed a register it must preserve \((RBX|EBX)\)\n'
expect 1 $'^hostile_clobbers_bx\t[0-9A-F]\tFailed\\n$' \
  "strlenbv-cli: hostile_clobbers_bx: Function failed in Validate1 String: length 0 at page offset [0-9]+: $breach" \
  "${clobbers[@]}" validate 133
expect 1 $'^hostile_clobbers_bx\tFailed\t' "(?m)^strlenbv-cli: hostile_clobbers_bx: $breach" "${clobbers[@]}" bench 133
expect 1 '' "strlenbv-cli: hostile_clobbers_bx: failed at length 1, offset 0: $breach" \
  "${clobbers[@]}" sweep --lengths 1 --offsets 0 --calls 10 --repetitions 1 133

lines=$("$cli" audit --all | grep -c $'\tclean$')
if [ "$lines" -eq "$count" ]; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: audit --all: $lines clean lines" >&2; fi

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
