#!/usr/bin/env bash
# strlenbv-cli sweep: its lines, a failing routine among others, and bad ranges.
set -u
cli="$1"
routines="$2"
passed=0
failed=0

check() {
  if eval "$1"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $2" >&2; fi
}

out=$("$cli" sweep --lengths 3-5 --offsets 14-15 --calls 20 StrLen_RTL 2>/dev/null)
status=$?
check '[ $status -eq 0 ]' "a sweep of StrLen_RTL exits 0, not $status"
check '[ $(wc -l <<<"$out") -eq 6 ]' "six points, one line each"
check 'grep -qE $'"'"'^StrLen_RTL\t5\t15\t[0-9]+\\.[0-9]{3}$'"'"' <<<"$out"' "the last point's line: $(tail -1 <<<"$out")"

# The routine is one short from length 64 on: it fails there, and the candidate after it is swept.
err=$(mktemp)
out=$("$cli" --candidate "$routines:usercand_wrong=StrLen_Wrong" sweep --lengths 62-66:2 --offsets 0-1 \
      --calls 20 StrLen_Wrong StrLen_RTL 2>"$err")
status=$?
check '[ $status -eq 1 ]' "a failing routine makes the exit status 1, not $status"
check 'grep -qx $'"'"'StrLen_Wrong\t64\t0\tFailed'"'"' <<<"$out"' "the failure line names the point"
check '[ $(grep -c $'"'"'^StrLen_Wrong\t62\t'"'"' <<<"$out") -eq 2 ]' "the points before the failure are kept"
check '[ $(grep -c "^StrLen_RTL" <<<"$out") -eq 6 ]' "the next candidate is swept whole"
check 'grep -q "StrLen_Wrong failed at length 64, offset 0: returned 63 for a string of length 64" "$err"' \
      "stderr says why: $(cat "$err")"
rm -f "$err"

for bad in "--lengths 10-5" "--lengths 0-8:0" "--lengths x" "--offsets 0-64" "--calls 0" "--repetitions 0"; do
  # shellcheck disable=SC2086
  msg=$("$cli" sweep $bad StrLen_RTL 2>&1 >/dev/null)
  status=$?
  check '[ $status -eq 2 ] && grep -q -- "${bad%% *}" <<<"$msg"' "sweep $bad: status $status, $msg"
done
msg=$("$cli" sweep 2>&1)
check '[ $? -eq 2 ]' "sweep without candidates is a usage error"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
