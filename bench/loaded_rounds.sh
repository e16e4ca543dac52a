#!/bin/sh
# One loaded routine benchmarked by several builds of strlenbv-cli in turn (A B A B ...), pinned to one
# processor: per build the median and the range over the rounds of the fastest repetition of each
# workload, in ns per call, taken from the --json document's repetition times.
#   bench/loaded_rounds.sh CPU ROUNDS FILE:SYMBOL LABEL=CLI [LABEL=CLI ...]
# e.g. bench/loaded_rounds.sh 5 7 libc.so.6:strlen before=old/cli/strlenbv-cli after=build/ci-x86-64/cli/strlenbv-cli
set -eu
cpu=${1:?usage: loaded_rounds.sh CPU ROUNDS FILE:SYMBOL LABEL=CLI ...}
rounds=${2:?}
routine=${3:?}
shift 3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
r=0
while [ "$r" -lt "$rounds" ]; do
  for build in "$@"; do
    label=${build%%=*}
    taskset -c "$cpu" "${build#*=}" --candidate "$routine=Loaded" bench Loaded --json "$work/$label.$r.json" \
      >/dev/null 2>&1
  done
  r=$((r + 1))
done
python3 - "$work" "$rounds" "$@" <<'PY'
import json, statistics, sys
folder, rounds, builds = sys.argv[1], int(sys.argv[2]), [b.split("=", 1)[0] for b in sys.argv[3:]]
medians = {}
for label in builds:
    w1, w2, offsets = [], [], None
    for r in range(rounds):
        document = json.load(open("%s/%s.%d.json" % (folder, label, r)))
        offsets = document.get("benchStringPageOffsets")
        result = document["results"][-1]
        w1.append(min(result["SubBench1Times"]) / 12e6 * 1e9)
        w2.append(min(result["SubBench2Times"]) / 5e6 * 1e9)
    medians[label] = (statistics.median(w1), statistics.median(w2))
    print("%-10s W1 median %.3f (%.3f-%.3f)  W2 median %.3f (%.3f-%.3f) ns/call  %d rounds  string offsets %s"
          % (label, medians[label][0], min(w1), max(w1), medians[label][1], min(w2), max(w2), rounds, offsets))
first = builds[0]
for label in builds[1:]:
    print("%s / %s: W1 %.4f, W2 %.4f" % (label, first, medians[label][0] / medians[first][0],
                                          medians[label][1] / medians[first][1]))
PY
