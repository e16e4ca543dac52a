#!/usr/bin/env bash
# strlenbv-cli sysinfo under taskset with one processor: exit 0 and a processor line whose counts
# describe the machine, not the mask. Whatever the probe on the one processor reads, the first count
# after the clock is then the number of processors online (logical CPUs, or cores or packages of one
# thread each); one processor online gives no counts.
set -euo pipefail
cli=$1
# The first processor this process may use.
cpu=$(taskset -c -p $$ | sed 's/.*: //; s/[,-].*//')
online=$(getconf _NPROCESSORS_ONLN)
out=$(taskset -c "$cpu" "$cli" sysinfo)
line=$(printf '%s\n' "$out" | grep '^Processor:')
if [ "$online" -eq 1 ]; then
  expected=', [0-9]+\.[0-9] MHz$'
else
  expected=", [0-9]+\.[0-9] MHz, $online (logical CPUs|CPU cores|physical CPUs)(,|\$)"
fi
if ! printf '%s\n' "$line" | grep -Eq "$expected"; then
  echo "one processor of $online online: expected the machine's counts after the clock: $line" >&2
  exit 1
fi
echo "ok: $line"
