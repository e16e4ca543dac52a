#!/bin/sh
# A/A sweep: the C library's strlen loaded twice under two names and swept with the second as the
# baseline of the first. The same routine against itself must read as no difference: prints how many
# points lie within 3 % of 1.0 and how many intervals hold 1.0 (the goal: at least 95 % and 90 %).
#   bench/sweep_aa.sh BUILD_DIR [CPU] [ROUNDS] [SWEEP OPTIONS...]
set -eu
build=${1:?usage: sweep_aa.sh BUILD_DIR [CPU] [ROUNDS] [SWEEP OPTIONS...]}
cpu=${2:-1}
rounds=${3:-10}
shift $(($# < 3 ? $# : 3))
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
libc=$(ldd "$build/cli/strlenbv-cli" | sed -n 's/.*libc\.so\.6 => \([^ ]*\).*/\1/p')
"$build/cli/strlenbv-cli" --pin "$cpu" --candidate "$libc:strlen=LIBC_A" --candidate "$libc:strlen=LIBC_B" \
  sweep LIBC_A LIBC_B --rounds "$rounds" --baseline LIBC_B --json "$out/aa.json" "$@" >"$out/lines"
python3 - "$out/aa.json" <<'PY'
import json, sys
doc = json.load(open(sys.argv[1]))
ratios = [c for c in doc["candidates"] if c["name"] == "LIBC_A"][0]["ratios"]
n = len(ratios)
near = sum(1 for m, lo, hi in ratios if abs(m - 1) <= 0.03)
holds = sum(1 for m, lo, hi in ratios if lo <= 1 <= hi)
print(f"A/A sweep, LIBC_A against LIBC_B (baseline), {doc['settings']['rounds']} rounds, {n} points:")
print(f"  within 3 % of 1.0: {near} of {n} ({100 * near / n:.1f} %; goal at least 95 %)")
print(f"  interval holds 1.0: {holds} of {n} ({100 * holds / n:.1f} %; goal at least 90 %)")
worst = max(ratios, key=lambda r: abs(r[0] - 1))
print(f"  farthest from 1.0: {worst[0]:.4f} [{worst[1]:.4f}, {worst[2]:.4f}]")
PY
