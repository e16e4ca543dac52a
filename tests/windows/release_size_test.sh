#!/bin/sh
# The shipped program is small and its debug information sits beside it: release_size_test.sh PROGRAM.
program=$1
limit=$((10 * 1024 * 1024))
size=$(wc -c <"$program")
failed=0
if [ "$size" -ge "$limit" ]; then
  echo "$program is $size bytes, not under $limit"
  failed=1
fi
if [ ! -s "$program.debug" ]; then
  echo "no debug information beside it ($program.debug)"
  failed=1
fi
if [ "$failed" -eq 0 ]; then echo "1 passed, 0 failed"; else echo "0 passed, 1 failed"; fi
exit "$failed"
