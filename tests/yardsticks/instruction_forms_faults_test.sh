#!/usr/bin/env bash
# The check of the yardsticks' instruction forms on a library whose routines each break one rule: it
# fails, and names each fault.
set -u
check_script="$1"
objdump="$2"
broken="$3"
cli=python3
source "$(dirname "$0")/../support/cli_expect.sh"

expect 1 "strlenbv_yard_sse2: pshufb is beyond the sets it says it needs" "$check_script" "$broken" "$objdump"
expect 1 "strlenbv_yard_sse42: vpcmpeqb is an AVX instruction" "$check_script" "$broken" "$objdump"
expect 1 "strlenbv_yard_avx2: a return without VZEROUPPER before it" "$check_script" "$broken" "$objdump"
expect 1 "strlenbv_yard_avx512bw: vmovdqu64 zmm1, ?ZMMWORD PTR \[[er]ax\] is no aligned load" \
  "$check_script" "$broken" "$objdump"
finish
