#!/usr/bin/env bash
# The Windows main window under Wine on a virtual X server: the probe's unattended runs (/V, /C /V,
# -b /v) judged by the run logs they write, and the window driven through its keyboard, Validate,
# Stop, Save, Clear and Close by a program that posts messages to its controls; StrLenBV.exe itself
# with /C. Arguments: the emulator (a ';'-separated list), the probe, the driver, StrLenBV.exe.
set -u
IFS=';' read -r -a emulator <<<"$1"
probe="$2" driver="$3" program="$4"
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"
if ! command -v Xvfb >/dev/null; then
  echo "window_test: Xvfb is missing (scripts/install-deps installs xvfb)" >&2
  exit 1
fi
work=$(mktemp -d)
# A Wine prefix of the test's own (emulator: wine-run PREFIX WINE): the Wine session of the build's
# prefix, which the other tests share, may have its desktop from a program started with no display.
emulator[1]=$work/prefix
wineserver="$(dirname "${emulator[2]}")/wineserver"
xserver=""
finish_up() {
  WINEPREFIX=$work/prefix "$wineserver" -k 2>/dev/null
  [ -n "$xserver" ] && kill "$xserver" 2>/dev/null
  rm -rf "$work"
}
trap finish_up EXIT
# The prefix made before the display is there (it asks nothing then), and its session ended, so that
# the tests' programs start a new one on the display.
env -u DISPLAY WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
  timeout -k 5 240 "${emulator[2]}" wineboot --init >/dev/null 2>&1
WINEPREFIX=$work/prefix timeout 60 "$wineserver" -w 2>/dev/null || WINEPREFIX=$work/prefix "$wineserver" -k 2>/dev/null
check "a Wine prefix of the test's own" '[ -f "$work/prefix/system.reg" ]'
# A virtual X server on a display number it picks itself, so that tests started at once never share one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xserver=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if [ ! -s "$work/display" ]; then
  echo "window_test: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"
mkdir "$work/run" && cd "$work/run" || exit 1

# Runs the probe with the given parameters; its status in `status`.
run_probe() {
  status=0
  timeout -k 5 120 "${emulator[@]}" "$probe" "$@" >/dev/null 2>probe.err || status=$?
}
log_of() { ls -- *"_$1_"*.txt 2>/dev/null | head -1; }
count() { grep -c -- "$1" "$2" 2>/dev/null || true; }

# Validate All unattended: the run log holds the header, the machine line, both candidates' failure
# lines and an empty line; a second /V appends, /C /V starts the log anew.
run_probe --faulting /V
check "/V: exit status $status, want 0" '[ "$status" -eq 0 ]'
validation=$(log_of Validation)
check "/V writes the validation run log" '[ -n "$validation" ]'
check "/V: the header names the run" '[ "$(count " validation version " "$validation")" -eq 1 ]'
check "/V: a failure line for each candidate" \
  'grep -qP "^StrLen_WinBroken_Ud2\t[0-9A-F]\tFailed\r$" "$validation" &&
   grep -qP "^StrLen_WinBroken_DividesByZero\t[0-9A-F]\tFailed\r$" "$validation"'
check "/V: the log ends with an empty line" '[ "$(tail -c 4 "$validation" | od -An -c | tr -d " ")" = "\r\n\r\n" ]'
run_probe --faulting /v
check "/v again appends a second run" '[ "$(count " validation version " "$validation")" -eq 2 ]'
run_probe --faulting /C /V
check "/C /V: the log holds this run only" '[ "$(count " validation version " "$validation")" -eq 1 ]'

# Benchmark All wins over Validate All; /C deletes the validation log first.
run_probe --faulting /C -b /v
check "-b /v: exit status $status, want 0" '[ "$status" -eq 0 ]'
benchmark=$(log_of Benchmark)
check "-b /v writes the benchmark run log" '[ -n "$benchmark" ]'
check "-b /v: a failure line for each candidate" \
  '[ "$(grep -cP "^StrLen_WinBroken_[A-Za-z0-9]+\tFailed\t9999\t9999\t9999\r$" "$benchmark")" -eq 2 ]'
check "-b /v: no Validate All, and /C deleted its log" '[ -z "$(log_of Validation)" ]'

# StrLenBV.exe itself: /C alone deletes both run logs and leaves the window open until it is closed.
run_probe --faulting /V
check "a validation log beside the benchmark log" '[ -n "$(log_of Validation)" ] && [ -n "$(log_of Benchmark)" ]'
timeout -k 5 300 "${emulator[@]}" "$program" /C >/dev/null 2>program.err &
window=$!
for _ in $(seq 600); do
  [ -z "$(log_of Validation)$(log_of Benchmark)" ] && break
  sleep 0.1
done
check "StrLenBV.exe /C deletes both run logs" '[ -z "$(log_of Validation)$(log_of Benchmark)" ]'
sleep 2
check "StrLenBV.exe /C leaves the window open" 'kill -0 "$window" 2>/dev/null'
closed=0
timeout -k 5 120 "${emulator[@]}" "$driver" close || closed=$?
check "StrLenBV.exe: Close ends the window (driver status $closed)" '[ "$closed" -eq 0 ]'
wait "$window"
status=$?
check "StrLenBV.exe /C: exit status $status, want 0" '[ "$status" -eq 0 ]'

# A parameter that is no switch leaves the window open: the driver takes it from there.
mkdir window && cd window || exit 1
timeout -k 5 300 "${emulator[@]}" "$probe" results.txt >/dev/null 2>probe.err &
window=$!
# The driver's lines end in CR LF, as a Windows program writes them.
output=$(timeout -k 5 300 "${emulator[@]}" "$driver" 2>&1 | tr -d '\r')
echo "$output"
wait "$window"
status=$?
for step in "start-up sets the caption" "Tab follows the layout" "F1 opens About" "About's OK closes it" \
            "Validate of a faulting candidate adds its failure line" "Clear marks its mnemonic" \
            "Alt+C clears the report" "Benchmark All reads Running" "another run's button is disabled" \
            "another run's click is ignored" "a click on Running stops the run" \
            "the stopped run's button reads again" "the status says where the run stopped" \
            "the run buttons are enabled again" "the report holds the benchmarked candidate only" \
            "Save proposes the Results name" "Save writes the report's lines" "Save to an .html name writes the HTML report" \
            "Ctrl+S after Clear saves an empty file" "Benchmark All reads Running again" "Esc stops the run" \
            "the run Esc stopped ends after its candidate" "Ctrl+Q ends the window"; do
  check "window: $step" 'grep -qxF -- "ok: $step" <<<"$output" || grep -qF -- "ok: $step:" <<<"$output"'
done
check "window: every step held" 'grep -qxF "window driver: 0 step(s) failed" <<<"$output"'
check "window: the program ended with status $status, want 0" '[ "$status" -eq 0 ]'
check "window: no run log from the interactive runs" '[ -z "$(log_of Benchmark)" ]'
finish
