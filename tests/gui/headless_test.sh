#!/bin/sh
# StrLenBV without a display: one line saying how to run it, and exit code 2 (Qt alone aborts).
out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$1" /V 2>&1)
rc=$?
fail() { echo "$1: exit $rc, output: $out"; echo "0 passed, 1 failed"; exit 1; }
[ "$rc" -eq 2 ] || fail "exit code"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "one line"
printf '%s' "$out" | grep -q -- "-platform offscreen" || fail "names -platform offscreen"
printf '%s' "$out" | grep -q "strlenbv-cli" || fail "names strlenbv-cli"
echo "1 passed, 0 failed"
