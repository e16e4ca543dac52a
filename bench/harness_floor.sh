#!/bin/sh
# The harness floor, the tool's loop against the standalone loop: both pinned to one processor and
# run in turn, RUNS times each; prints the per-call times of every run and the fastest of each.
#   bench/harness_floor.sh BUILD_DIR [RUNS] [CPU]
set -eu
build=${1:?usage: harness_floor.sh BUILD_DIR [RUNS] [CPU]}
runs=${2:-10}
cpu=${3:-1}
out=$(mktemp)
trap 'rm -f "$out"' EXIT
i=0
while [ "$i" -lt "$runs" ]; do
  taskset -c "$cpu" "$build/bench/strlenbv-bench-floor" >>"$out"
  taskset -c "$cpu" "$build/bench/strlenbv-bench-floor-standalone" >>"$out"
  i=$((i + 1))
done
cat "$out"
# Fields once the parentheses are gone: 1 name, 4 workload 1 ns/call, 8 workload 2 ns/call.
awk '{ gsub(/\(/, ""); w1 = $4 + 0; w2 = $8 + 0;
       if (!($1 in m1) || w1 < m1[$1]) m1[$1] = w1; if (!($1 in m2) || w2 < m2[$1]) m2[$1] = w2 }
     END { for (k in m1) printf "fastest %s: workload 1 %.3f ns/call, workload 2 %.3f ns/call\n", k, m1[k], m2[k];
           printf "tool / standalone: workload 1 %.4f, workload 2 %.4f\n", m1["tool"] / m1["standalone"], m2["tool"] / m2["standalone"] }' "$out"
