#!/usr/bin/env bash
# strlenbv-cli validate --jobs: bad counts are refused before anything runs, and --help says how the
# parallel run differs from the one-thread run.
set -u
cli="$1"
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"

for bad in -1 x 2x 99999999999 ''; do
  expect 2 "--jobs: expects a whole number of 0 or more, not '$bad'" validate --jobs "$bad" 0
done
expect 2 'either --all or one or more candidates' validate --jobs 4
count=$("$cli" list | wc -l)
expect 2 "no candidate with index $count" validate --jobs 4 "$count"
expect 0 'every candidate before it passed' validate --help
expect 0 'by default \(0\) one per processor' validate --help

finish
