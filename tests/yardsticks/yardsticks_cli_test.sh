#!/usr/bin/env bash
# --yardsticks and routines that need instruction sets: the rows, what a row that cannot run shows in
# every command, and a set name the loader does not know.
set -u
cli="$1"
routines="$2"
source "$(dirname "$0")/../support/cli_expect.sh"

expect 0 $'^133\tYard_SSE2\t' --yardsticks list
expect 0 $'136\tYard_AVX512BW\t' --yardsticks list
expect 2 "unknown instruction set 'AVX-1024'" --candidate "$routines:needs_unknown_set" list
expect 0 $'Yard_SSE2\t0\tclean' --yardsticks audit Yard_SSE2

if grep -qw avx512bw /proc/cpuinfo; then
  echo "this processor has AVX-512BW: the rows that need it run, and their checks are skipped"
else
  faults="$routines:needs_avx512bw_faults=Needs512"
  expect 0 $'Needs512\t.\tneeds AVX-512BW' --candidate "$faults" list
  # Alone, so that the run on several threads has no routine to hand to its workers.
  expect 0 $'Needs512\t.\tneeds AVX-512BW' --candidate "$faults" validate Needs512
  expect 0 $'Needs512\t.\tneeds AVX-512BW' --candidate "$faults" validate Needs512 --jobs 2
  expect 0 $'Needs512\t.\tneeds AVX-512BW' --candidate "$faults" audit Needs512
  expect 0 $'Needs512\tneeds AVX-512BW\t9999' --candidate "$faults" bench Needs512
  expect 0 $'Needs512\tneeds AVX-512BW' --candidate "$faults" sweep --lengths 0-1 --offsets 0-0 --rounds 1 Needs512 StrLen_RTL
  expect 2 "needs AVX-512BW, which this processor lacks" --candidate "$faults" sweep --baseline Needs512 StrLen_RTL
  expect 0 $'Yard_AVX512BW\t0\tneeds AVX-512BW' --yardsticks validate Yard_AVX512BW
fi
finish
