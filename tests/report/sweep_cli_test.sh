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

err=$(mktemp)
out=$("$cli" sweep --lengths 3-5 --offsets 14-15 --calls 20 StrLen_RTL 2>"$err")
status=$?
check '[ $status -eq 0 ]' "a sweep of StrLen_RTL exits 0, not $status"
check '[ $(wc -l <<<"$out") -eq 6 ]' "six points, one line each"
check 'grep -qE $'"'"'^StrLen_RTL\t5\t15\t[0-9]+\\.[0-9]{3}\t±[0-9]+\\.[0-9] %$'"'"' <<<"$out"' \
      "the last point's line: $(tail -1 <<<"$out")"
seed=$(sed -n 's/.*in the order of seed \([0-9]*\) .*/\1/p' "$err")
check '[ -n "$seed" ]' "the seed is printed: $(cat "$err")"
# The same seed gives the same order: a routine that fails at its first point fails at the same one.
first=$("$cli" --candidate "$routines:usercand_wrong=StrLen_Wrong" sweep --lengths 60-70 --offsets 0-3 \
        --seed 5 StrLen_Wrong 2>/dev/null | grep Failed)
again=$("$cli" --candidate "$routines:usercand_wrong=StrLen_Wrong" sweep --lengths 60-70 --offsets 0-3 \
        --seed 5 StrLen_Wrong 2>/dev/null | grep Failed)
check '[ -n "$first" ] && [ "$first" = "$again" ]' "one seed, one order: '$first' and '$again'"

# The routine is one short from length 64 on: it fails there, and the candidate after it is swept.
err=$(mktemp)
out=$("$cli" --candidate "$routines:usercand_wrong=StrLen_Wrong" sweep --lengths 62-66:2 --offsets 0-1 \
      --calls 20 StrLen_Wrong StrLen_RTL 2>"$err")
status=$?
check '[ $status -eq 1 ]' "a failing routine makes the exit status 1, not $status"
failure=$(grep $'\tFailed$' <<<"$out")
check 'grep -qxE $'"'"'StrLen_Wrong\t(64|66)\t[01]\tFailed'"'"' <<<"$out"' "the failure line names the point: $failure"
check '! grep -qE $'"'"'^StrLen_Wrong\t(64|66)\t[01]\t[0-9]'"'"' <<<"$out"' "no point from length 64 on is kept"
check '[ $(grep -c "^StrLen_RTL" <<<"$out") -eq 6 ]' "the other candidate is swept whole"
length=$(cut -f2 <<<"$failure")
offset=$(cut -f3 <<<"$failure")
check 'grep -q "StrLen_Wrong: failed at length $length, offset $offset: returned $((length - 1)) for a string of length $length" "$err"' \
      "stderr says why: $(cat "$err")"
rm -f "$err"

# --csv: a header and one line per point; a name with a comma is quoted.
folder=$(mktemp -d)
"$cli" --candidate "$routines:usercand_strlen=My, \"best\"" sweep --lengths 0-8:8 --offsets 0-1 --calls 20 \
       --rounds 2 --baseline StrLen_RTL --csv "$folder/points.csv" "My, \"best\"" >/dev/null 2>&1
status=$?
check '[ $status -eq 0 ]' "sweep --csv exits 0, not $status"
check '[ "$(head -1 "$folder/points.csv")" = $'"'"'name,length,offset,median,low,high,ratio,ratio_low,ratio_high\r'"'"' ]' \
      "the CSV header: $(head -1 "$folder/points.csv")"
check '[ $(grep -c "^\"My, \"\"best\"\"\",8,1,[0-9.e+-]*,[0-9.e+-]*,[0-9.e+-]*,[0-9.e+-]*,[0-9.e+-]*,[0-9.e+-]*.$" "$folder/points.csv") -eq 1 ]' \
      "the quoted name's point with its ratio: $(grep ',8,1,' "$folder/points.csv")"
check '[ $(grep -c "^StrLen_RTL,[08],[01],[0-9.e+-]*,[0-9.e+-]*,[0-9.e+-]*,,,.$" "$folder/points.csv") -eq 4 ]' \
      "the baseline's points without ratios"

# Every value outside its limits is refused before anything is timed: exit 2, the option and its limits
# named, and no line on stdout.
while IFS="|" read -r bad limits; do
  # shellcheck disable=SC2086
  msg=$("$cli" sweep $bad StrLen_RTL 2>&1 >"$folder/stdout")
  status=$?
  check '[ $status -eq 2 ] && grep -q -- "${bad%% *}" <<<"$msg" && grep -qF -- "$limits" <<<"$msg" && [ ! -s "$folder/stdout" ]' \
        "sweep $bad: status $status, $msg"
done <<'TABLE'
--lengths 10-5|1048576
--lengths 0-8:0|1048576
--lengths x|1048576
--lengths -1-5|1048576
--lengths 0-1048577|1048576
--lengths 0-99999999999|1048576
--lengths 0-100000 --offsets 0-63|1048576 points
--offsets 0-64|63
--offsets 5-2|63
--calls 0|1 to 2147483647
--calls 4294967295|1 to 2147483647
--calls 2147483648|1 to 2147483647
--calls -3|1 to 2147483647
--calls 99999999999999999999|1 to 2147483647
--calls 1e3|1 to 2147483647
--repetitions 0|1 to 1000
--repetitions 1001|1 to 1000
--rounds 0|1 to 1000
--rounds 1001|1 to 1000
--rounds x|1 to 1000
--rounds 300 --lengths 0-65535|16777216 measurements
--seed -1|0 to 4294967295
--seed 4294967296|0 to 4294967295
--svg /nonexistent/x.svg|does not exist
--csv /nonexistent/x.csv|does not exist
--json /nonexistent/x.json|does not exist
--svg /tmp/|not a folder
--baseline NoSuchRow|NoSuchRow
TABLE
rm -rf "$folder"
msg=$("$cli" sweep 2>&1)
check '[ $? -eq 2 ]' "sweep without candidates is a usage error"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
