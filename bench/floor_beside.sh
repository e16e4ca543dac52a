#!/bin/sh
# The harness floor beside other routines: RUNS processes each of four sweeps at lengths 0 and 16
# (offsets 0-7, 6 rounds, 200 calls): the C library's strlen and the floor alone, then with one more
# routine beside them: a built-in row (timed from the program's own batch, as the floor is), the load
# limit (also the program's), and the AVX2 yardstick (from its library's copy of the batch). Prints per
# sweep the floor over strlen's time at length 0 in the same process, one figure a run.
#   bench/floor_beside.sh BUILD_DIR [CPU] [RUNS] [PREFIX...]
# PREFIX runs each process under a command, e.g. "setarch x86_64 -R" for no address randomisation.
set -eu
build=${1:?usage: floor_beside.sh BUILD_DIR [CPU] [RUNS] [PREFIX...]}
cpu=${2:-6}
runs=${3:-8}
shift $(($# < 3 ? $# : 3))
cli="$build/cli/strlenbv-cli"
libc=$(ldd "$cli" | sed -n 's/.*libc\.so\.6 => \([^ ]*\).*/\1/p')
echo "processor $cpu, $runs runs each; harness floor / StrLen_LIBC at length 0, same process${*:+, under $*}"
for beside in "" "StrLen_HNX_SSE2_1_a" "--load-limit" "Yard_AVX2"; do
  printf "%-22s" "${beside:-alone}"
  i=0
  while [ "$i" -lt "$runs" ]; do
    # shellcheck disable=SC2086
    "$@" "$cli" --pin "$cpu" --yardsticks --candidate "$libc:strlen=StrLen_LIBC" sweep StrLen_LIBC $beside \
      --lengths 0-16:16 --offsets 0-7 --rounds 6 --calls 200 --seed 1 --floor 2>/dev/null |
      awk '/^harness floor  /{f=$3} /^StrLen_LIBC\t0\t0\t/{l=$4} END{printf " %.2f", f/l}'
    i=$((i + 1))
  done
  echo
done
