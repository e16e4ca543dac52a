#!/usr/bin/env bash
# strlenbv-cli sysinfo under taskset with one processor: exit 0 and a processor line that ends with
# the clock (one logical processor gives no counts).
set -euo pipefail
cli=$1
# The first processor this process may use.
cpu=$(taskset -c -p $$ | sed 's/.*: //; s/[,-].*//')
out=$(taskset -c "$cpu" "$cli" sysinfo)
line=$(printf '%s\n' "$out" | grep '^Processor:')
if ! printf '%s\n' "$line" | grep -Eq ', [0-9]+\.[0-9] MHz$'; then
  echo "one processor: expected no counts after the clock: $line" >&2
  exit 1
fi
echo "ok: $line"
