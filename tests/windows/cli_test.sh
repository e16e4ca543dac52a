#!/usr/bin/env bash
# strlenbv-cli.exe under Wine: a user's own DLL through --candidate FILE.dll:SYMBOL (validated, failed
# at a fault, stopped at the time limit), --isolate refused in the Windows program, and sysinfo's
# Windows texts. Arguments: the emulator (a ';'-separated list), the program, the DLL.
set -u
IFS=';' read -r -a emulator <<<"$1"
program="$2" routines="$3"
run_windows_cli() { "${emulator[@]}" "$program" "$@"; }
cli=run_windows_cli
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

expect 0 $'^Mine\t[0-9A-F]\tPassed' --candidate "$routines:GoodLength=Mine" validate Mine
expect 1 $'ReadsNull\t[0-9A-F]\tFailed' --candidate "$routines:ReadsNull" validate ReadsNull
expect 1 "SpinForever timed out after 1 s" --timeout 1 --candidate "$routines:SpinForever" validate SpinForever
expect 2 "cannot load '/nonexistent/lib.dll'" --candidate /nonexistent/lib.dll:f list
expect 2 "not available in this build" --isolate validate StrLen_RTL
expect 0 $'Operating system: +.*\\(NT\\.[0-9]+\\.[0-9]+\\.[0-9]+\\)' sysinfo
expect 0 "Program version: +1\\.3\\.2" sysinfo
finish
