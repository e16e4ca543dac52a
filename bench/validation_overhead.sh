#!/bin/sh
# What `validate` costs over the same calls made bare: `strlenbv-cli validate` of the C library's strlen
# (loaded with --candidate) against bench/minimal_validation.cpp, which makes the seventeen tests'
# calls on the same strings with plain indirect calls and nothing else. Both pinned to one processor
# and run in turn (A B A B ...), RUNS rounds, each timed whole as a process (wall clock); prints every
# run, the median of each and the ratio of the medians (validate / bare).
#   bench/validation_overhead.sh BUILD_DIR [RUNS] [CPU] [LIBRARY:SYMBOL]
set -eu
build=${1:?usage: validation_overhead.sh BUILD_DIR [RUNS] [CPU] [LIBRARY:SYMBOL]}
runs=${2:-5}
cpu=${3:-1}
routine=${4:-libc.so.6:strlen}
cli="$build/cli/strlenbv-cli"
bare="$build/bench/strlenbv-bench-minimal-validation"
out=$(mktemp)
trap 'rm -f "$out"' EXIT
now() { date +%s.%N; }
i=0
while [ "$i" -lt "$runs" ]; do
  start=$(now)
  taskset -c "$cpu" "$cli" --candidate "$routine=StrLen_Overhead" validate StrLen_Overhead >/dev/null
  end=$(now)
  echo "validate $(echo "$end - $start" | bc)" >>"$out"
  start=$(now)
  taskset -c "$cpu" "$bare" "$routine" >/dev/null
  end=$(now)
  echo "bare $(echo "$end - $start" | bc)" >>"$out"
  i=$((i + 1))
done
cat "$out"
awk '
  function median(list, n,   a, i, j, t) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { t[$1] = t[$1] " " $2; n[$1]++ }
  END {
    v = median(t["validate"], n["validate"]); b = median(t["bare"], n["bare"])
    printf "median validate %.2f s, bare %.2f s, validate / bare %.3f\n", v, b, v / b
  }' "$out"
