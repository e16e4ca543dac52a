#!/usr/bin/env bash
# strlenbv-cli.exe under Wine: a user's own DLL through --candidate FILE.dll:SYMBOL (validated, failed
# at a fault, stopped at the time limit) and sysinfo's Windows texts; hostile routines of a DLL in one
# run. Arguments: the emulator (a ';'-separated list), the program, the DLL of routines, the DLL of
# hostile routines.
set -u
# shellcheck source=windows_cli.sh
source "$(dirname "${BASH_SOURCE[0]}")/windows_cli.sh"
hostiles="$4"

expect 0 $'^Mine\t[0-9A-F]\tPassed' --candidate "$routines:GoodLength=Mine" validate Mine
expect 1 $'ReadsNull\t[0-9A-F]\tFailed' --candidate "$routines:ReadsNull" validate ReadsNull
expect 1 "SpinForever timed out after 1 s" --timeout 1 --candidate "$routines:SpinForever" validate SpinForever
expect 2 "cannot load '/nonexistent/lib.dll'" --candidate /nonexistent/lib.dll:f list
# An exception that nothing handles ends the process with a failure status and says so.
expect 255 "^The process ended by exception E0000100 at address" --candidate "$routines:RaisesOnAnotherThread" \
  validate RaisesOnAnotherThread
# A DLL in a folder named outside ASCII: the program takes its arguments from the wide command line,
# not from argv in the ANSI code page, which loses such a name (Wine reads a UTF-8 locale's arguments).
mkdir -p "Dossier é ü"
cp "$routines" "Dossier é ü/mine.dll"
LC_ALL=C.UTF-8 expect 0 $'\tMine\t[0-9A-F]' --candidate "$PWD/Dossier é ü/mine.dll:GoodLength=Mine" list
# Redirected to files, the lines and messages are the tool's UTF-8 bytes (the console's code page plays
# no part) and hold no escape sequence of a progress line.
LC_ALL=C.UTF-8 run_windows_cli --candidate "$routines:GoodLength=Mïne_€" --candidate "$routines:ReadsNull=Fäil" \
  validate "Mïne_€" "Fäil" >utf8.out 2>utf8.err
check "redirected lines in UTF-8" \
  'grep -q $'"'"'^M\xc3\xafne_\xe2\x82\xac\t[0-9A-F]\tPassed\r$'"'"' utf8.out && grep -q $'"'"'^F\xc3\xa4il\t[0-9A-F]\tFailed\r$'"'"' utf8.out'
check "a redirected message in UTF-8" 'grep -q $'"'"'^strlenbv-cli: F\xc3\xa4il: Function failed'"'"' utf8.err'
check "no escape sequences when redirected" '! grep -q $'"'"'\033'"'"' utf8.out utf8.err'
# The help gives Windows advice and names no Linux command, path or library.
help=$(run_windows_cli --help 2>&1)
check "the help names a DLL as its example" 'grep -qF -- "--candidate msvcrt.dll:strlen=StrLen_MSVCRT" <<<"$help"'
check "the help names the power plan" 'grep -qF "powercfg /setactive SCHEME_MIN" <<<"$help"'
check "the help names no Linux command or path" '! grep -nE "taskset|/proc|/sys/|cpupower|\.so\b|apt-get" <<<"$help" >&2'
expect 0 $'Operating system: +.*\\(NT\\.[0-9]+\\.[0-9]+\\.[0-9]+\\)' sysinfo
expect 0 "Program version: +1\\.3\\.2" sysinfo

# Hostile routines in one run: each fails with its own message at its first call, and the run goes on.
hostile=(hostile_moves_stack_pointer hostile_leaves_direction_set hostile_clobbers_bx_when_long hostile_reads_low_page
         hostile_raises_exception hostile_throws_cpp_exception)
options=()
for routine in "${hostile[@]}"; do options+=(--candidate "$hostiles:$routine"); done
output=$(run_windows_cli "${options[@]}" validate "${hostile[@]}" 2>&1)
status=$?
check "hostile routines: exit status $status, want 1" '[ "$status" -eq 1 ]'
for reason in "hostile_moves_stack_pointer: Function failed in Validate1 String: length 0 at" \
              "hostile_leaves_direction_set: Function failed in Validate1 String: length 0 at" \
              "hostile_clobbers_bx_when_long: Function failed in Validate3 String: length 1000 at" \
              "hostile_reads_low_page: Function failed in Validate on exception1 String: length 0 at" \
              "hostile_raises_exception: Function failed in Validate on exception1 String: length 0 at" \
              "hostile_throws_cpp_exception: Function failed in Validate on exception1 String: length 0 at"; do
  check "hostile routines: $reason" 'grep -qF -- "$reason" <<<"$output"'
done
check "hostile routines: six lines Failed" '[ "$(grep -cE $'"'"'^hostile_[a-z0-9_]+\t[0-9A-F]\tFailed'"'"' <<<"$output")" -eq 6 ]'
finish
