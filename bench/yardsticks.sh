#!/bin/sh
# The yardsticks against the C library's strlen, the fastest of the built-in candidates, the load
# limit and the harness floor, in one pinned sweep with rounds: the AVX2 routine's ratio to strlen
# per length (with its 95 % interval) at every length swept, each routine's ratio to the load limit at
# 64, 256, 1024 and 4096, the floor, and the sweep chart (the ratio to strlen by length) as an SVG.
# strlen is swept a second time under another name (StrLen_LIBC_AA), and its ratio to the first is
# given beside the AVX2 routine's: the same routine against itself, what a ratio of that run is worth.
#   bench/yardsticks.sh BUILD_DIR [CPU] [ROUNDS] [LENGTHS] [OFFSETS] [CALLS] [SVG]
# CPU is one of the processors 0-12 (default 6). The fastest built-in candidate is found first by a
# short sweep of all of them (lengths 64, 1024, 1984, 2944 and 3904, offset 0) on the same processor.
# With KEEP=DIR the sweep's document and lines stay in DIR. The default sweep, every length from 0 to
# 4096 at offsets 0 to 7, took about 75 s on the development machine.
set -eu
usage="usage: yardsticks.sh BUILD_DIR [CPU] [ROUNDS] [LENGTHS] [OFFSETS] [CALLS] [SVG]"
build=${1:?$usage}
cpu=${2:-6}
rounds=${3:-10}
lengths=${4:-0-4096}
offsets=${5:-0-7}
calls=${6:-200}
svg=${7:-}
cli="$build/cli/strlenbv-cli"
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
keep=${KEEP:-}
libc=$(ldd "$cli" | sed -n 's/.*libc\.so\.6 => \([^ ]*\).*/\1/p')

# The fastest of the built-in rows: the lowest geometric mean of its times at the five lengths.
"$cli" --pin "$cpu" sweep $(seq 0 132) --lengths 64-4096:960 --offsets 0-0 --rounds 3 --seed 1 \
  --json "$out/all.json" >/dev/null 2>&1
fastest=$(python3 - "$out/all.json" <<'PY'
import json, math, sys
doc = json.load(open(sys.argv[1]))
def score(c):
    return sum(math.log(p[2]) for p in c["points"]) / len(c["points"])
best = min((c for c in doc["candidates"] if c["verdict"] == "Swept"), key=score)
print(best["name"])
PY
)
echo "processor $cpu; sweep of lengths $lengths, offsets $offsets, $rounds rounds, $calls calls a repetition"
echo "fastest built-in candidate (lengths 64, 1024, 1984, 2944, 3904 at offset 0): $fastest"

svgOption=""
[ -n "$svg" ] && svgOption="--svg $svg"
# shellcheck disable=SC2086
"$cli" --pin "$cpu" --yardsticks --candidate "$libc:strlen=StrLen_LIBC" --candidate "$libc:strlen=StrLen_LIBC_AA" \
  sweep Yard_SSE2 Yard_SSE42_PCMPISTRI Yard_AVX2 Yard_AVX512BW "$fastest" StrLen_LIBC StrLen_LIBC_AA \
  --lengths "$lengths" --offsets "$offsets" --rounds "$rounds" --calls "$calls" --baseline StrLen_LIBC --load-limit --floor \
  --json "$out/yard.json" $svgOption >"$out/lines" 2>"$out/err"
if [ -n "$keep" ]; then mkdir -p "$keep" && cp "$out/yard.json" "$out/lines" "$out/all.json" "$keep/"; fi
grep "needs" "$out/lines" || true
grep "to the load limit" "$out/lines"
grep "^harness floor  " "$out/lines"
# The floor and strlen once more at lengths 0 and 16, in a sweep with no other routine of the program
# (the load limit, a built-in row) beside the floor: they share its timed batch, which in some runs
# raises the floor by most of a nanosecond (docs/harness-floor.md).
"$cli" --pin "$cpu" --candidate "$libc:strlen=StrLen_LIBC" sweep StrLen_LIBC --lengths 0-16:16 \
  --offsets "$offsets" --rounds "$rounds" --calls "$calls" --floor 2>/dev/null |
  grep "^harness floor  \|^StrLen_LIBC	0	0" | sed 's/^/the floor alone: /'

grep "  0\.\|  1\.\|no ratio" "$out/lines" | grep -v "to the load limit" || true
python3 - "$out/yard.json" <<'PY'
import json, math, sys
from statistics import median

doc = json.load(open(sys.argv[1]))
rounds = doc["settings"]["rounds"]
by_name = {c["name"]: c for c in doc["candidates"]}

def binom_cdf(k, n):
    return sum(math.comb(n, i) for i in range(k + 1)) / 2 ** n

def interval(values):
    # The distribution-free 95 % interval of the median: order statistics j and n - 1 - j.
    v = sorted(values)
    n = len(v)
    j = -1
    while binom_cdf(j + 1, n) <= 0.025:
        j += 1
    if j < 0:
        return v[0], v[-1]
    return v[j], v[n - 1 - j]

def per_length(name, base):
    # Per round the geometric mean over the offsets of the point ratios, then the median of the rounds.
    c, b = by_name[name], by_name[base]
    grid = {}
    for (length, offset, _), rt, (_, _, _), bt in zip(c["points"], c["roundTimes"], b["points"], b["roundTimes"]):
        grid.setdefault(length, []).append((rt, bt))
    out = {}
    for length, pairs in grid.items():
        per_round = []
        for r in range(rounds):
            logs = [math.log(rt[r] / bt[r]) for rt, bt in pairs if r < len(rt) and r < len(bt)]
            if logs:
                per_round.append(math.exp(sum(logs) / len(logs)))
        out[length] = (median(per_round), *interval(per_round))
    return out

def summary(name):
    r = per_length(name, "StrLen_LIBC")
    lengths = sorted(r)
    above = [l for l in lengths if r[l][0] > 1.0]
    shown_slower = [l for l in lengths if r[l][1] > 1.0]
    worst = max(lengths, key=lambda l: r[l][0])
    print(f"{name} / StrLen_LIBC per length, {len(lengths)} lengths {lengths[0]}-{lengths[-1]}, "
          f"offsets {doc['settings']['offsets']['first']}-{doc['settings']['offsets']['last']}, {rounds} rounds:")
    print(f"  median ratio above 1.00 at {len(above)} lengths; interval wholly above 1.00 (shown slower) at "
          f"{len(shown_slower)} lengths")
    print(f"  highest: length {worst}: {r[worst][0]:.3f} [{r[worst][1]:.3f}, {r[worst][2]:.3f}]")
    for l in (0, 16, 64, 256, 1024, 4096):
        if l in r:
            print(f"  length {l}: {r[l][0]:.3f} [{r[l][1]:.3f}, {r[l][2]:.3f}]")
    if above:
        print("  lengths with the median above 1.00:", " ".join(map(str, above[:40])), "..." if len(above) > 40 else "")
    if shown_slower:
        print("  lengths shown slower:", " ".join(map(str, shown_slower[:40])), "..." if len(shown_slower) > 40 else "")
    return above, shown_slower, lengths

above, shown_slower, lengths = summary("Yard_AVX2")
summary("StrLen_LIBC_AA")
shortest = min(lengths)
print(f"StrLen_LIBC at length {shortest}: " + "%.3f ns per call (the median over the offsets)" %
      median(p[2] for p in by_name["StrLen_LIBC"]["points"] if p[0] == shortest))
print(f"Yard_AVX2 at least as fast as StrLen_LIBC at every length swept (median ratio <= 1.00): "
      f"{'yes' if not above else 'no'}; at no length shown slower (interval above 1.00): "
      f"{'yes' if not shown_slower else 'no'}")
PY
