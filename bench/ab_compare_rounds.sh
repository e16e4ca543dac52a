#!/bin/sh
# Does the change rule (JudgeChange in benchmark/statistics.h) hold its promises on this machine?
#
#   bench/ab_compare_rounds.sh aa BUILD_DIR [CPU] [GAP_SECONDS] [ROUNDS] [THRESHOLD]
#     A/A: two `bench --rounds ROUNDS --json` runs of the same build over 20 candidates (the SSE2 rows),
#     GAP_SECONDS apart (default 180), judged candidate by candidate: how many are marked changed
#     (the goal: at most 1 of 20).
#   bench/ab_compare_rounds.sh slower BUILD_DIR [CPU] [PAIRS] [ROUNDS] [THRESHOLD]
#     A routine made 5 % slower: paced_scan and paced_scan_slower (bench/paced_scan.c) under one name,
#     the extra steps first calibrated so that the slower one's Bench is 1.05 times the plain one's
#     (its ratio to the plain one in rounds); then PAIRS (default 20) pairs of documents, one of each routine, each judged:
#     how many pairs mark it slower (the goal: at least 19 of 20).
#
# CPU (default 3) pins the runs (--pin); THRESHOLD is the change rule's percentage (default 2, compare's
# default). The verdicts come from strlenbv-bench-judge, which links the rule itself.
set -eu
part=${1:?usage: ab_compare_rounds.sh aa|slower BUILD_DIR [CPU] ...}
build=${2:?}
cpu=${3:-3}
cli=$build/cli/strlenbv-cli
judge=$build/bench/strlenbv-bench-judge
paced=$build/bench/libstrlenbv-bench-paced.so
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

case $part in
aa)
  gap=${4:-180}
  rounds=${5:-10}
  threshold=${6:-2}
  names=$("$cli" list | awk -F '\t' '$2 ~ /_SSE2_/ {print $2}' | head -20)
  # shellcheck disable=SC2086
  "$cli" --pin "$cpu" bench --rounds "$rounds" --json "$work/a1.json" $names >/dev/null 2>"$work/a1.err"
  sleep "$gap"
  # shellcheck disable=SC2086
  "$cli" --pin "$cpu" bench --rounds "$rounds" --json "$work/a2.json" $names >/dev/null 2>"$work/a2.err"
  grep -h "seed" "$work/a1.err" "$work/a2.err"
  "$judge" "$work/a1.json" "$work/a2.json" "$threshold"
  ;;
slower)
  pairs=${4:-20}
  rounds=${5:-10}
  threshold=${6:-2}
  ratio() { # EXTRA ROUNDS: the slower routine's median ratio to the plain one
    STRLENBV_PACED_EXTRA=$1 "$cli" --pin "$cpu" --candidate "$paced:paced_scan" \
      --candidate "$paced:paced_scan_slower" bench --rounds "$2" --baseline paced_scan paced_scan_slower \
      --json "$work/calibration.json" >/dev/null 2>&1
    python3 -c 'import json, sys
s = [c for c in json.load(open(sys.argv[1]))["summary"] if "ratio" in c][0]["ratio"]
print(s["median"], s["low"], s["high"])' "$work/calibration.json"
  }
  extra=2
  for step in 1 2; do
    r=$(ratio "$extra" 6 | cut -d ' ' -f 1)
    extra=$(python3 -c 'import sys; e, r = float(sys.argv[1]), float(sys.argv[2]); print(min(100000, max(1, round(e * 0.05 / max(r - 1, 0.005)))))' "$extra" "$r")
    echo "calibration step $step: ratio $r, extra steps now $extra"
  done
  echo "calibrated: ratio median, low, high over $rounds rounds: $(ratio "$extra" "$rounds")"
  marked=0
  i=1
  while [ "$i" -le "$pairs" ]; do
    # The two documents of a pair in turn, the order swapped every other pair against drift.
    for which in plain slower; do
      if [ $((i % 2)) -eq 0 ]; then which=$([ "$which" = plain ] && echo slower || echo plain); fi
      symbol=paced_scan
      [ "$which" = slower ] && symbol=paced_scan_slower
      STRLENBV_PACED_EXTRA=$extra "$cli" --pin "$cpu" --candidate "$paced:$symbol=paced" bench \
        --rounds "$rounds" paced --json "$work/$which.json" >/dev/null 2>&1
    done
    verdict=$("$judge" "$work/plain.json" "$work/slower.json" "$threshold" | head -1)
    echo "pair $i: $verdict"
    case $verdict in *slower) marked=$((marked + 1)) ;; esac
    i=$((i + 1))
  done
  echo "marked slower in $marked of $pairs pairs"
  ;;
*)
  echo "ab_compare_rounds.sh: the first argument is aa or slower" >&2
  exit 2
  ;;
esac
