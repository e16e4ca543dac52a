#!/bin/sh
# strlenbv-cli compare of two documents of N results each (default 100000): the time it takes, which
# grows in proportion to N (candidates are matched through a hash of their names).
#   bench/compare_large.sh BUILD_DIR [N]
set -eu
build=${1:?usage: compare_large.sh BUILD_DIR [N]}
n=${2:-100000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work" "$n" <<'PY'
import json, sys
folder, n = sys.argv[1], int(sys.argv[2])
for name, factor in (("old.json", 1.0), ("new.json", 1.01)):
    results = [{"index": i, "name": "StrLen_N_%d" % i, "alignment": "0", "verdict": "Timed",
                "SubBench1": 100, "SubBench2": 900, "Bench": 1000,
                "SubBench1Times": [0.036 * factor] * 22, "SubBench2Times": [0.283 * factor] * 22}
               for i in range(n)]
    with open(folder + "/" + name, "w") as f:
        json.dump({"format": "StrLenBV results", "formatVersion": 1, "command": "bench",
                   "results": results}, f)
PY
start=$(date +%s.%N)
"$build/cli/strlenbv-cli" compare "$work/old.json" "$work/new.json" | tail -1
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$n" 'BEGIN { printf "compare of %d results each: %.2f s\n", n, e - s }'
