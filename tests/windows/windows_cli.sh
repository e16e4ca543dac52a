# Sourced by the shell tests of strlenbv-cli.exe with their arguments: the emulator (a ';'-separated
# list), the program, the DLL of routines (and what else a test takes). Sets `cli` (the program under
# the emulator) and `routines`, brings in the checks of cli_expect.sh and works in a fresh folder that
# goes at the end.
IFS=';' read -r -a emulator <<<"$1"
program="$2" routines="$3"
run_windows_cli() { "${emulator[@]}" "$program" "$@"; }
cli=run_windows_cli
# shellcheck source=../support/cli_expect.sh
source "$(dirname "${BASH_SOURCE[0]}")/../support/cli_expect.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
