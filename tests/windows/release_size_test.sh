#!/bin/sh
# The shipped programs are small and their debug information sits beside each:
# release_size_test.sh PROGRAM...
limit=$((10 * 1024 * 1024))
passed=0
failed=0
for program in "$@"; do
  size=$(wc -c <"$program")
  if [ "$size" -lt "$limit" ]; then
    passed=$((passed + 1))
  else
    echo "FAILED: $program is $size bytes, not under $limit"
    failed=$((failed + 1))
  fi
  if [ -s "$program.debug" ]; then
    passed=$((passed + 1))
  else
    echo "FAILED: no debug information beside it ($program.debug)"
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
