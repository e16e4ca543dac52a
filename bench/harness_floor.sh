#!/bin/sh
# The harness floors: the tool's loop and the standalone loop, each calling a routine that returns at
# once, built into the program and loaded from a shared library. All four pinned to one processor and
# run in turn (A B C D A B C D ...), RUNS rounds; prints every run, then per program the median and the
# range of its ns per call for each workload, and the ratios that matter. A Windows build's run under
# Wine (its wineserver is not pinned).
#   bench/harness_floor.sh BUILD_DIR [RUNS] [CPU]
set -eu
build=${1:?usage: harness_floor.sh BUILD_DIR [RUNS] [CPU]}
runs=${2:-7}
cpu=${3:-1}
library="$build/bench/libstrlenbv-bench-null.so"
run=""
exe=""
# A Windows build's programs run under Wine in the prefix its tests use.
if [ -f "$build/bench/strlenbv-bench-floor.exe" ]; then
  run="$build/wine-run $(sed -n 's/^STRLENBV_WINE_PREFIX:PATH=//p' "$build/CMakeCache.txt") $(sed -n 's/^STRLENBV_WINE:FILEPATH=//p' "$build/CMakeCache.txt")"
  exe=.exe
  library="$build/bench/libstrlenbv-bench-null.dll"
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
  taskset -c "$cpu" $run "$build/bench/strlenbv-bench-floor$exe" >>"$out"
  taskset -c "$cpu" $run "$build/bench/strlenbv-bench-floor$exe" "$library" >>"$out"
  taskset -c "$cpu" $run "$build/bench/strlenbv-bench-floor-standalone$exe" >>"$out"
  taskset -c "$cpu" $run "$build/bench/strlenbv-bench-floor-standalone$exe" "$library" >>"$out"
  i=$((i + 1))
done
cat "$out"
# Fields once the parentheses are gone: 1 name, 4 workload 1 ns/call, 8 workload 2 ns/call.
awk '
  function median(list, n,   a, i, j, t) {
    split(list, a, " ")
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
    lo = a[1]; hi = a[n]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { gsub(/\(/, ""); w1[$1] = w1[$1] " " ($4 + 0); w2[$1] = w2[$1] " " ($8 + 0); n[$1]++ }
  END {
    for (k in n) {
      m1[k] = median(w1[k], n[k]); l1 = lo; h1 = hi
      m2[k] = median(w2[k], n[k]); l2 = lo; h2 = hi
      printf "%-18s workload 1 median %.3f (%.3f-%.3f), workload 2 median %.3f (%.3f-%.3f) ns/call, %d runs\n",
             k, m1[k], l1, h1, m2[k], l2, h2, n[k]
    }
    printf "loaded / tool (built in):            workload 1 %.4f, workload 2 %.4f\n", m1["loaded"] / m1["tool"], m2["loaded"] / m2["tool"]
    printf "tool / standalone (built in):        workload 1 %.4f, workload 2 %.4f\n", m1["tool"] / m1["standalone"], m2["tool"] / m2["standalone"]
    printf "loaded / standalone-loaded:          workload 1 %.4f, workload 2 %.4f\n", m1["loaded"] / m1["standalone-loaded"], m2["loaded"] / m2["standalone-loaded"]
  }' "$out"
