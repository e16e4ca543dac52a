#!/bin/sh
# What `validate` costs over the same calls made bare: `strlenbv-cli validate` of the C library's strlen
# (loaded with --candidate) against bench/minimal_validation.cpp, which makes the seventeen tests'
# calls on the same strings with plain indirect calls and nothing else. Both pinned to one processor
# and run in turn (A B A B ...), RUNS rounds, each timed whole as a process; prints every run, the
# median of each and the ratio of the medians (validate / bare). The wall clock is always taken; where
# GNU time is installed (/usr/bin/time) the processor time (user + system) as well, which on a machine
# that other work shares leaves out the time a pinned run waits for its processor.
#
# EARLIER_CLI, when given, is another build's strlenbv-cli (a copy kept from before a change): its
# `validate` of the same routine runs in the same rounds (A C B A C B ...), and its medians and ratios
# against the same bare runs are printed as well.
#   bench/validation_overhead.sh BUILD_DIR [RUNS] [CPU] [LIBRARY:SYMBOL] [EARLIER_CLI]
set -eu
build=${1:?usage: validation_overhead.sh BUILD_DIR [RUNS] [CPU] [LIBRARY:SYMBOL] [EARLIER_CLI]}
runs=${2:-5}
cpu=${3:-1}
routine=${4:-libc.so.6:strlen}
earlier=${5:-}
cli="$build/cli/strlenbv-cli"
bare="$build/bench/strlenbv-bench-minimal-validation"
out=$(mktemp)
times=$(mktemp)
trap 'rm -f "$out" "$times"' EXIT
now() { date +%s.%N; }
# timed LABEL COMMAND...: runs the command pinned, its output dropped, and records its wall time and
# its processor time ("-" without GNU time).
timed() {
  label=$1
  shift
  processor=-
  start=$(now)
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f "%U %S" -o "$times" taskset -c "$cpu" "$@" >/dev/null
    processor=$(awk '{ print $1 + $2 }' "$times")
  else
    taskset -c "$cpu" "$@" >/dev/null
  fi
  end=$(now)
  echo "$label $(echo "$end - $start" | bc) $processor" >>"$out"
}
i=0
while [ "$i" -lt "$runs" ]; do
  timed validate "$cli" --candidate "$routine=StrLen_Overhead" validate StrLen_Overhead
  if [ -n "$earlier" ]; then
    timed earlier "$earlier" --candidate "$routine=StrLen_Overhead" validate StrLen_Overhead
  fi
  timed bare "$bare" "$routine"
  i=$((i + 1))
done
echo "run wall_s processor_s"
cat "$out"
awk '
  function median(list, n,   a, i, j, t) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] + 0 < a[i] + 0) { t = a[i]; a[i] = a[j]; a[j] = t }
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { w[$1] = w[$1] " " $2; p[$1] = p[$1] " " $3; n[$1]++; processor = $3 != "-" }
  function report(label, name,   v, b) {
    v = median(w[label], n[label]); b = median(w["bare"], n["bare"])
    printf "median %s %.2f s, bare %.2f s, %s / bare %.3f (wall clock)\n", name, v, b, name, v / b
    if (!processor) return
    v = median(p[label], n[label]); b = median(p["bare"], n["bare"])
    printf "median %s %.2f s, bare %.2f s, %s / bare %.3f (processor time)\n", name, v, b, name, v / b
  }
  END {
    report("validate", "validate")
    if (n["earlier"]) report("earlier", "earlier validate")
  }' "$out"
