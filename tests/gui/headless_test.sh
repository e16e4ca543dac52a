#!/bin/sh
# StrLenBV without a display it can open: one line saying how to run it, and exit code 2 (Qt alone
# aborts). No display at all; a display that does not exist; one whose port refuses; a platform Qt
# lacks; a socket that answers in another protocol; and a server that refuses the client.
program=$1
passed=0
failed=0
check() {  # check NAME ENV-ARGS...
  name=$1
  shift
  out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$program" /V 2>&1)
  rc=$?
  problem=""
  [ "$rc" -eq 2 ] || problem="exit code"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || problem="$problem, one line"
  printf '%s' "$out" | grep -q -- "-platform offscreen" || problem="$problem, names -platform offscreen"
  printf '%s' "$out" | grep -q "strlenbv-cli" || problem="$problem, names strlenbv-cli"
  if [ -n "$problem" ]; then
    echo "$name: $problem: exit $rc, output: $out"
    failed=$((failed + 1))
  else
    passed=$((passed + 1))
  fi
}
check "no display"
check "absent display" DISPLAY=:97
check "refused display" DISPLAY=127.0.0.1:93
check "unknown platform" QT_QPA_PLATFORM=no-such-platform
check "no Wayland server" WAYLAND_DISPLAY=strlenbv-no-such-display QT_QPA_PLATFORM=wayland
# A Unix socket in the X11 folder that answers with garbage and closes: the X protocol is not spoken.
if command -v python3 >/dev/null 2>&1 && mkdir -p /tmp/.X11-unix 2>/dev/null; then
  socket=/tmp/.X11-unix/X96
  if [ ! -e "$socket" ]; then
    python3 -c '
import os, socket, sys
s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(4); s.settimeout(30)
print("ready", flush=True)
try:
    while True:
        c, _ = s.accept(); c.sendall(b"HTTP/1.0 400 Bad Request\r\n\r\n" * 8); c.close()
except Exception:
    pass
finally:
    os.unlink(sys.argv[1])
' "$socket" >/dev/null &
    server=$!
    for _ in 1 2 3 4 5 6 7 8 9 10; do [ -S "$socket" ] && break; sleep 0.2; done
    check "wrong protocol" DISPLAY=:96
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -f "$socket"
  fi
fi
# An X server that refuses a client without its cookie: the X libraries' own line about it is held back.
if command -v Xvfb >/dev/null 2>&1 && command -v xauth >/dev/null 2>&1 && command -v mcookie >/dev/null 2>&1; then
  number=95
  while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
  cookies=$(mktemp)
  xauth -q -f "$cookies" add ":$number" . "$(mcookie)"
  Xvfb ":$number" -auth "$cookies" -nolisten tcp >/dev/null 2>&1 &
  server=$!
  for _ in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20; do
    [ -S "/tmp/.X11-unix/X$number" ] && break
    sleep 0.2
  done
  check "unauthorized client" DISPLAY=":$number" XAUTHORITY=/nonexistent
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -f "$cookies"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
