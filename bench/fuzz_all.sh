#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan, UBSan) and runs all four at once for SECONDS each (default
# 600), each in the background under nohup with its own corpus; prints every target's executions and
# whether it found anything. Findings are kept as build/fuzz/findings/<target>-crash-*.
#   bench/fuzz_all.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
out=build/fuzz/runs
mkdir -p "$out" build/fuzz/findings
targets=(run_log report_lines candidates run_document)
declare -A extra=([run_log]="" [report_lines]="" [candidates]="-max_len=4100" [run_document]="-max_len=65536")
pids=()
for t in "${targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$t"
  # shellcheck disable=SC2086
  nohup "build/fuzz/fuzz/strlenbv_fuzz_$t" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="build/fuzz/findings/$t-" ${extra[$t]} "build/fuzz/corpus/$t" >"$out/$t.log" 2>&1 &
  pids+=($!)
done
status=0
for i in "${!targets[@]}"; do
  wait "${pids[$i]}" || status=1
done
for t in "${targets[@]}"; do
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out/$t.log" | grep -o '[0-9]*$' || echo "?")
  if grep -q -E '^==[0-9]+==ERROR|^finding:|deadly signal' "$out/$t.log"; then verdict="FINDING (see $out/$t.log)"; else verdict="no finding"; fi
  echo "$t: $runs executions in $seconds s, $verdict"
done
exit $status
