#!/usr/bin/env bash
# Does the change rule (JudgeChange in benchmark/statistics.h) hold its promises on this machine?
#
#   bench/ab_compare_rounds.sh aa BUILD_DIR [CPU] [GAP_SECONDS] [ROUNDS] [THRESHOLD]
#     A/A: two `bench --rounds ROUNDS --json` runs of the same build over 20 candidates (the SSE2 rows),
#     GAP_SECONDS apart (default 180), judged candidate by candidate: how many are marked changed
#     (the goal: at most 1 of 20).
#   bench/ab_compare_rounds.sh slower BUILD_DIR [CPU] [PAIRS] [ROUNDS] [THRESHOLD]
#     A routine made 5 % slower: paced_scan and the one of paced_scan_plus1 .. plus8 (bench/paced_scan.c)
#     whose Bench is closest to 1.05 times paced_scan's (median ratio in one run of rounds), each loaded
#     under one name; then PAIRS (default 20) pairs of documents, one of each routine, each judged:
#     how many pairs mark it slower (the goal: at least 19 of 20).
#
# CPU (default 3) pins the runs (--pin); THRESHOLD is the change rule's percentage (default 2, compare's
# default). The verdicts are those of `strlenbv-cli compare`. KEEP=DIR keeps the documents there.
set -eu
part=${1:?usage: ab_compare_rounds.sh aa|slower BUILD_DIR [CPU] ...}
build=${2:?}
cpu=${3:-3}
cli=$build/cli/strlenbv-cli
paced=$build/bench/libstrlenbv-bench-paced.so
work=$(mktemp -d)
trap 'if [ -n "${KEEP:-}" ]; then mkdir -p "$KEEP" && cp "$work"/*.json "$KEEP"/; fi; rm -rf "$work"' EXIT
# The candidates that compare marks changed: its lines that end in "slower (p...)" or "faster (p...)".
changed() { grep -cE $'\t(slower|faster) \\(p' || true; }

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
  "$cli" compare "$work/a1.json" "$work/a2.json" --threshold "$threshold" >"$work/compare" 2>&1 || true
  cat "$work/compare"
  echo "marked changed: $(changed <"$work/compare") of 20 (the goal: at most 1)"
  ;;
slower)
  pairs=${4:-20}
  rounds=${5:-10}
  threshold=${6:-2}
  # SLOWER=NAME takes that routine without a calibration.
  if [ -n "${SLOWER:-}" ]; then
    slower=$SLOWER
  else
    # Calibration: paced_scan_plus1 .. plus8 against paced_scan in one run of rounds; the one whose
    # median ratio is closest to 1.05 is the routine made 5 % slower.
    set --
    for k in 1 2 3 4 5 6 7 8; do set -- "$@" --candidate "$paced:paced_scan_plus$k"; done
    "$cli" --pin "$cpu" --candidate "$paced:paced_scan" "$@" bench --rounds "$rounds" --baseline paced_scan \
      $(for k in 1 2 3 4 5 6 7 8; do echo paced_scan_plus$k; done) --json "$work/calibration.json" \
      >/dev/null 2>&1
    slower=$(python3 -c 'import json, sys
rows = [c for c in json.load(open(sys.argv[1]))["summary"] if "ratio" in c]
for c in rows:
    r = c["ratio"]
    print("calibration: %s %.4f [%.4f, %.4f]" % (c["name"], r["median"], r["low"], r["high"]), file=sys.stderr)
print(min(rows, key=lambda c: abs(c["ratio"]["median"] - 1.05))["name"])' "$work/calibration.json")
  fi
  echo "the routine made 5 % slower: $slower"
  marked=0
  i=1
  while [ "$i" -le "$pairs" ]; do
    # The two documents of a pair in turn, the order swapped every other pair against drift.
    order="plain slower"
    [ $((i % 2)) -eq 0 ] && order="slower plain"
    for which in $order; do
      symbol=paced_scan
      [ "$which" = slower ] && symbol=$slower
      "$cli" --pin "$cpu" --candidate "$paced:$symbol=paced" bench --rounds "$rounds" paced \
        --json "$work/$which.json" >/dev/null 2>&1
    done
    verdict=$("$cli" compare "$work/plain.json" "$work/slower.json" --threshold "$threshold" 2>&1 | grep $'^paced\t' || true)
    echo "pair $i: $verdict"
    case $verdict in *"slower (p"*) marked=$((marked + 1)) ;; esac
    i=$((i + 1))
  done
  echo "marked slower in $marked of $pairs pairs"
  ;;
*)
  echo "ab_compare_rounds.sh: the first argument is aa or slower" >&2
  exit 2
  ;;
esac
