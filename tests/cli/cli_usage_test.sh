#!/usr/bin/env bash
# strlenbv-cli's exit statuses and messages for listing and for bad command lines.
set -u
cli="$1"
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"

# The number of built-in rows; the registry's own tests check the rows themselves.
count=$("$cli" list | wc -l)

expect 0 'validate' --help
expect 0 '^1\.3\.2$' --version
expect 0 '^Caption: +StrLen Benchmark & Validation for Korvex Version 1\.3\.2   \((GCC|Clang)-' sysinfo
expect 0 $'^0\tStrLen_RTL\t0$' list
expect 0 "^$((count - 1))"$'\tStrLen_HNX_SSE2_2_d\t[048C]$' list
expect 2 'subcommand' 
expect 2 'either --all or one or more candidates' validate
expect 2 'either --all or one or more candidates' validate --all 3
expect 2 "no candidate with index $count" validate "$count"
expect 2 "no candidate named 'StrLen_Nothing_a'" validate StrLen_Nothing_a
expect 2 'bogus' bogus
expect 2 'extra' list extra
expect 2 '--bogus' validate 3 --bogus

# A listing that did not reach its file is no listing: a message and a non-zero status.
for args in "list" "--help" "compare --help"; do
  # shellcheck disable=SC2086
  message=$("$cli" $args 2>&1 >/dev/full)
  status=$?
  check "strlenbv-cli $args >/dev/full -> status $status, stderr: $message" \
    '[ "$status" -ne 0 ] && grep -q "^strlenbv-cli: cannot write the standard output" <<<"$message"'
done

numbered_in_order() { "$cli" list | awk -F '\t' '$1 != NR - 1 { bad = 1 } END { exit bad }'; }
check "list numbers its rows 0 to $((count - 1)) in order" numbered_in_order

finish
