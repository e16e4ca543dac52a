#!/usr/bin/env bash
# strlenbv-cli.exe --isolate under Wine: each candidate in a child process that is the program started
# anew. Routines of a user's DLL that end, kill, crash or hang their process fail with their notice and
# the run goes on; failing candidates show the messages and leave the generator state of the run in
# this process; the time limit ends a child; the audit in a child gives the lines of the audit here.
# With "seventeen" first: a correct routine's full validation gives the lines of the run here.
# A DLL whose loading ends, crashes or hangs its process is refused after a trial load in a child; what
# a routine in a child prints reaches stderr as its own, never stdout.
# Arguments: [seventeen] the emulator (a ';'-separated list), the program, the DLL[, the folder of the
# constructor DLLs].
set -u
full=0
if [ "$1" = seventeen ]; then
  full=1
  shift
fi
# shellcheck source=windows_cli.sh
source "$(dirname "${BASH_SOURCE[0]}")/windows_cli.sh"
constructors="${4:-}"

# same NAME ARGS...: stdout and stderr of the run with --isolate are those of the run without it.
same() {
  local name="$1"
  shift
  "$cli" "$@" >plain.out 2>plain.err
  local plain=$?
  "$cli" --isolate "$@" >isolated.out 2>isolated.err
  local isolated=$?
  check "$name: status $isolated with --isolate, $plain without" "[ $isolated -eq $plain ]"
  check "$name: the same stdout with --isolate" "cmp -s plain.out isolated.out || diff plain.out isolated.out >&2"
  check "$name: the same stderr with --isolate" "cmp -s plain.err isolated.err || diff plain.err isolated.err >&2"
}

dll=(--candidate "$routines:GoodLength=Mine" --candidate "$routines:StopsAtStepDown=StepA"
     --candidate "$routines:StopsAtStepDown=StepB" --candidate "$routines:ReadsNull")

if [ $full -eq 1 ]; then
  # The correct one between failing ones: its line and the state it hands on are the run's here.
  same "a correct routine" "${dll[@]}" validate StepA Mine StepB
  finish
  exit
fi

bad=(--candidate "$routines:EndsProcess" --candidate "$routines:TerminatesProcess"
     --candidate "$routines:FaultsOnAnotherThread" --candidate "$routines:SmashesCallers")
# run ARGS...: the run's status in `status`, its stdout and stderr in run.out (without the CR of the
# Windows line ends).
run() {
  "$cli" "$@" >run.raw 2>&1
  status=$?
  tr -d '\r' <run.raw >run.out
}
# has WHAT PATTERN: a line of run.out matches the extended pattern.
has() {
  pattern=$2
  check "$1" 'grep -qE -- "$pattern" run.out || { cat run.out >&2; false; }'
}

run --isolate --timeout 60 "${bad[@]}" "${dll[@]}" \
  validate EndsProcess TerminatesProcess FaultsOnAnotherThread SmashesCallers ReadsNull
check "a run over routines that end their process: status $status" "[ $status -eq 1 ]"
has "ExitProcess(0) is no verdict" \
  "^strlenbv-cli: EndsProcess ended its child process with status 0 before the tests gave a verdict$"
has "TerminateProcess(7)" \
  "^strlenbv-cli: TerminatesProcess ended its child process with status 7 before the tests gave a verdict$"
has "a fault outside the guard" \
  "^strlenbv-cli: FaultsOnAnotherThread died in its child process: exception 0xC0000005 \\(access violation\\)$"
# The routine zeroes 2 KiB above its argument: on the candidate stack that is its caller's frame and
# the room above it, which the thunk checks after the call, not the tool's own frames.
has "a write over the caller's frame" \
  "^strlenbv-cli: SmashesCallers: Function failed in Validate1 String: length 0 at page offset 64: wrote into its caller's frame above its return address$"
for name in EndsProcess TerminatesProcess FaultsOnAnotherThread SmashesCallers ReadsNull; do
  has "$name's line" "^$name"$'\t[0-9A-F]\tFailed$'
done
has "the run goes on to a fault under the guard" \
  "^strlenbv-cli: ReadsNull: Function failed in Validate on exception1 String: length 0 at page offset 64: Access violation at address [0-9A-F]+\\. Access of address 0+10 \\(code at [a-z_]+\\.dll\\+0x[0-9a-f]+\\)$"

run --isolate --timeout 1 --candidate "$routines:SpinForever" --candidate "$routines:ReadsNull" \
  validate SpinForever ReadsNull
check "a run with a hung child: status $status" "[ $status -eq 1 ]"
has "the hung child ended at the time limit" "^strlenbv-cli: SpinForever timed out after 1 s$"
has "the run goes on after it" $'^ReadsNull\t[0-9A-F]\tFailed$'

# Failing at a random string: the messages depend on the state each child starts from and hands back.
same "routines that fail after draws" "${dll[@]}" validate StepA StepB ReadsNull
check "StepA and StepB fail where the draws lead them" \
  "[ \$(grep -c 'Function failed in Validate5 String' isolated.err) -eq 2 ] || { cat isolated.err >&2; false; }"

# The program and the DLL in folders with spaces: the child's command line quotes the program's file,
# and the request carries the DLL's name whole.
mkdir -p "program folder" "routine folder"
cp "$program" "program folder/strlenbv-cli.exe"
cp "$routines" "routine folder/my routines.dll"
shipped=$program
program="$PWD/program folder/strlenbv-cli.exe"
run --isolate --candidate "$PWD/routine folder/my routines.dll:ReadsNull" audit StrLen_RTL ReadsNull
check "a program and a DLL in folders with spaces: status $status" "[ $status -eq 1 ]"
has "the built-in audited in the child" $'^StrLen_RTL\t0\tclean$'
has "the DLL's routine audited in the child" $'^ReadsNull\t[0-9A-F]\t.*fault'
program=$shipped

# Built-in rows and a loaded routine found again in the child; a child that ends is a deviation.
same "the audit" "${dll[@]}" audit StrLen_RTL StrLen_QVR_SSE2_1_a Mine ReadsNull
expect 1 $'^EndsProcess\t[0-9A-F]\tended its child process with status 0 before the audit ended' \
  --isolate --candidate "$routines:EndsProcess" audit EndsProcess

# The child's stdout and stderr are a pipe of the parent's, shown on stderr as the routine's output.
"$cli" --isolate --candidate "$routines:PrintsVerdict" validate PrintsVerdict >prints.raw 2>prints.err
status=$?
check "a routine that prints in its child: status $status, its line alone on stdout" \
  '[ $status -eq 1 ] && [ "$(tr -d "\r" <prints.raw)" = "$(printf "PrintsVerdict\t%s\tFailed" "$(tr -d "\r" <prints.raw | cut -f2)")" ] || { cat prints.raw >&2; false; }'
check "what it printed is on stderr, marked" \
  'grep -qF "strlenbv-cli: PrintsVerdict wrote " prints.err && grep -qF "StrLen_X\\t0\\tPassed" prints.err && grep -qF "routine speaking" prints.err || { cat prints.err >&2; false; }'

# A DLL whose loading ends, crashes or hangs its process: exit status 2, named, and stdout empty. Wine's
# loader catches a fault in the DLL's entry point, and the load fails with ERROR_NOACCESS (998) in the
# child and here alike.
for case in "exits:ended its child process with status 0 before it finished loading" \
            "crashes:(died in its child process|ended its child process with status [0-9]+ before)" \
            "hangs:did not finish loading within 10 s"; do
  behaviour=${case%%:*} want="loaded first in a child process, it ${case#*:}"
  dll_file=$(ls "$constructors"/*constructor_"$behaviour".dll)
  "$cli" --candidate "$dll_file:constructor_strlen" list >load.out 2>load.err
  status=$?
  check "a DLL whose loading $behaviour: status $status, stdout empty" '[ $status -eq 2 ] && [ ! -s load.out ]'
  check "a DLL whose loading $behaviour is named with what happened" \
    'grep -qE "cannot load .*constructor_$behaviour.dll.: ($want|.*Code: 998)" load.err || { cat load.err >&2; false; }'
done
"$cli" --candidate "$(ls "$constructors"/*constructor_prints.dll):constructor_strlen" list >load.out 2>load.err
status=$?
check "a DLL that prints as it loads: status $status, the tool's lines alone on stdout" \
  '[ $status -eq 0 ] && ! grep -q Passed load.out && grep -q "constructor_strlen" load.out'
check "what it printed went to stderr" 'grep -q "StrLen_X" load.err && grep -q "StrLen_Y" load.err || { cat load.err >&2; false; }'

finish
