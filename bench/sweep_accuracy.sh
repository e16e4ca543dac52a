#!/bin/sh
# Sweep points against a standalone fixed-pointer loop of the same routine, length and offset: the C
# library's strlen and a plain byte loop (strlenbv-bench-byte-loop), lengths 64, 256, 1024 and 4096 at
# offsets 0 and 7, and below 64 the lengths 0 and 16. The standalone loop (strlenbv-bench-fixed-loop)
# runs from the program ("loop-far") and from a library mapped beside the routine's ("loop-near"); the
# tool's batch for a loaded routine is a copy beside it. Everything pinned to one processor, each point
# of each program run in turn, ROUNDS rounds; prints per routine and point the median over the rounds
# (and the fastest round) of each program's ns per call, then the ratios sweep / loop-near and sweep /
# loop-far of the medians and of the fastest rounds.
#   bench/sweep_accuracy.sh BUILD_DIR [ROUNDS] [CPU] [CALLS] [REPETITIONS]
# CALLS and REPETITIONS default to the sweep's defaults (1000 and 5). SWEEP_BEFORE=PATH adds another
# strlenbv-cli's sweep ("sweep-before") to the same rounds, for a before-and-after of a change.
set -eu
build=${1:?usage: sweep_accuracy.sh BUILD_DIR [ROUNDS] [CPU] [CALLS] [REPETITIONS]}
rounds=${2:-9}
cpu=${3:-1}
calls=${4:-1000}
repetitions=${5:-5}
cli="$build/cli/strlenbv-cli"
loop="$build/bench/strlenbv-bench-fixed-loop"
byte_loop="$build/bench/libstrlenbv-bench-byte-loop.so"
before=${SWEEP_BEFORE:-}
lengths=${SWEEP_LENGTHS:-"0 16 64 256 1024 4096"}
out=$(mktemp)
trap 'rm -f "$out"' EXIT

# sweep CLI NAME LIBRARY SYMBOL LENGTH OFFSET SOURCE
sweep() {
  taskset -c "$cpu" "$1" --candidate "$3:$4=$2" sweep "$2" --lengths "$5" --offsets "$6" --calls "$calls" \
    --repetitions "$repetitions" 2>/dev/null | sed "s/^/$7	/" >>"$out"
}
# standalone FLAG NAME LIBRARY SYMBOL LENGTH OFFSET SOURCE
standalone() {
  taskset -c "$cpu" "$loop" $1 "$3" "$4" "$2" "$5" "$6" "$calls" "$repetitions" | sed "s/^/$7	/" >>"$out"
}

round=0
while [ "$round" -lt "$rounds" ]; do
  for routine in "StrLen_LIBC libc.so.6 strlen" "StrLen_ByteLoop $byte_loop ByteLoopC"; do
    set -- $routine
    for length in $lengths; do
      for offset in 0 7; do
        sweep "$cli" "$1" "$2" "$3" "$length" "$offset" sweep
        standalone "" "$1" "$2" "$3" "$length" "$offset" loop-far
        standalone --near "$1" "$2" "$3" "$length" "$offset" loop-near
        if [ -n "$before" ]; then sweep "$before" "$1" "$2" "$3" "$length" "$offset" sweep-before; fi
      done
    done
  done
  round=$((round + 1))
done

echo "calls $calls, repetitions $repetitions, $rounds rounds on processor $cpu"
# Fields: 1 source, 2 name, 3 length, 4 offset, 5 ns per call.
awk -F '\t' -v before="$before" '
  function sort(a, n,   i, j, t) {
    for (i = 1; i <= n; i++) for (j = i + 1; j <= n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t }
  }
  function median(key,   a, n) {
    n = split(times[key], a, " "); sort(a, n)
    fastest = a[1]
    return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
  }
  { key = $2 "\t" $3 "\t" $4; times[$1 "\t" key] = times[$1 "\t" key] " " ($5 + 0); if (!(key in seen)) { seen[key] = 1; order[++points] = key } }
  END {
    printf "%-16s %6s %3s %16s %16s %16s", "routine", "length", "off", "sweep", "loop-near", "loop-far"
    if (before != "") printf " %16s", "sweep-before"
    printf " %9s %9s %9s %9s", "/near med", "/near min", "/far med", "/far min"
    if (before != "") printf " %10s %10s", "before/near", "after/bef."
    printf "\n"
    for (p = 1; p <= points; p++) {
      k = order[p]; split(k, f, "\t")
      s = median("sweep\t" k); sf = fastest
      n = median("loop-near\t" k); nf = fastest
      r = median("loop-far\t" k); rf = fastest
      printf "%-16s %6d %3d %7.3f (%6.3f) %7.3f (%6.3f) %7.3f (%6.3f)", f[1], f[2], f[3], s, sf, n, nf, r, rf
      if (before != "") { b = median("sweep-before\t" k); bf = fastest; printf " %7.3f (%6.3f)", b, bf }
      printf " %9.3f %9.3f %9.3f %9.3f", s / n, sf / nf, s / r, sf / rf
      if (before != "") printf " %10.3f %10.3f", b / n, s / b
      printf "\n"
    }
  }' "$out"
