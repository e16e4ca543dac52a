#!/usr/bin/env bash
# strlenbv-cli and the processes of foreign code: a library whose constructor ends, crashes, hangs or
# prints in the process that loads it; an isolated routine that prints or leaves a process behind; the
# commands that refuse --isolate; the reasons of faults; and the lines a run on workers made before a
# routine killed the process.
set -u
cli="$(realpath "$1")"
process="$(realpath "$2")" usercand="$(realpath "$3")" constructors="$(realpath "$4")"
passed=0
failed=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# expect STATUS STDOUT-PATTERN STDERR-PATTERN ARGS...: Perl patterns over the whole output (\n for a line
# break); a pattern of "" wants the output empty.
expect() {
  local status="$1" out_pattern="$2" err_pattern="$3"
  shift 3
  local actual
  "$cli" "$@" >stdout.txt 2>stderr.txt
  actual=$?
  if [ "$actual" -eq "$status" ] && matches "$out_pattern" stdout.txt && matches "$err_pattern" stderr.txt; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: strlenbv-cli $* -> status $actual (want $status)" >&2
    head -c 600 stdout.txt | sed 's/^/stdout: /' >&2
    head -c 600 stderr.txt | sed 's/^/stderr: /' >&2
  fi
}
matches() {
  if [ -z "$1" ]; then [ ! -s "$2" ]; else grep -qzP -- "$1" "$2"; fi
}
check() {
  if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1" >&2; fi
}

first=$("$cli" list | wc -l)
empty=''

# A library whose constructor ends, crashes or hangs its process is tried in a child first: the tool
# names it and what happened, exits 2, and prints nothing to stdout.
library() { echo "$constructors/libstrlenbv_constructor_$1.so"; }
expect 2 "$empty" "cannot load '$(library exits)': loaded first in a child process, it ended its child process with status 0 before it finished loading; nothing of it ran here\n" \
  --candidate "$(library exits):constructor_strlen" validate --all
expect 2 "$empty" "cannot load '$(library crashes)': .*killed by signal 11" \
  --candidate "$(library crashes):constructor_strlen" validate "$first"
expect 2 "$empty" "cannot load '$(library hangs)': .*did not finish loading within 10 s" \
  --isolate --candidate "$(library hangs):constructor_strlen" validate "$first"
# One that only prints loads: its bytes go to stderr, stdout keeps the tool's lines alone.
expect 0 "\n$first\tconstructor_strlen\t[0-9A-F]\n\z" '(?s)\A(?=.*StrLen_X\t0\tPassed\n)(?=.*StrLen_Y\t0\tPassed\n)' \
  --candidate "$(library prints):constructor_strlen" list
"$cli" list >builtin.txt
check "stdout of list with the printing library holds the built-in rows and its row, nothing else" \
  '[ "$(head -n "$first" stdout.txt)" = "$(cat builtin.txt)" ] && [ "$(wc -l <stdout.txt)" -eq $((first + 1)) ]'

"$cli" --help >help.txt
check "--help states the time limit of the trial load" 'tr -s " \n" "  " <help.txt | grep -q "loaded first in a child process, for at most 10 s"'

# The commands that time in this process refuse --isolate before anything runs.
for command in bench benchtest align-check sweep; do
  arguments=("$command")
  [ "$command" = bench ] || [ "$command" = sweep ] && arguments+=(0)
  expect 2 "$empty" "\Astrlenbv-cli: --isolate is not supported by $command; .*\(validate and audit take --isolate\)\n\z" \
    --isolate "${arguments[@]}"
done

# Under --isolate the child's stdout and stderr are not the tool's: the forged lines reach stderr,
# marked as the routine's, and stdout holds the verdict from the pipe.
expect 0 "\Aprocess_prints_verdict\t[0-9A-F]\tPassed\n\z" \
  '\Astrlenbv-cli: process_prints_verdict wrote 53 bytes to its output in its child process: "StrLen_X\\t0\\tPassed\\nStrLen_Y\\t0\\tPassed\\nroutine speaking\\n"\n\z' \
  --isolate --candidate "$process:process_prints_verdict" validate "$first"

# A process the routine left behind neither keeps the run waiting (it sleeps a minute) nor outlives it.
export STRLENBV_LINGERING_PID="$work/lingering.pid"
for jobs in 1 0; do
  rm -f "$STRLENBV_LINGERING_PID"
  start=$SECONDS
  expect 1 "\Aprocess_forks_lingering\t[0-9A-F]\tFailed\n\z" 'process_forks_lingering: Function failed in Validate1 ' \
    --isolate --candidate "$process:process_forks_lingering" validate --jobs "$jobs" "$first"
  check "--jobs $jobs: the run waited $((SECONDS - start)) s for the routine's process" '[ $((SECONDS - start)) -lt 30 ]'
  pid=$(cat "$STRLENBV_LINGERING_PID" 2>/dev/null)
  # Killed, it is at most a zombie until its new parent reaps it.
  state=$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)
  check "--jobs $jobs: the routine's process $pid outlived the run (state '$state')" \
    '[ -n "$pid" ] && { [ -z "$state" ] || [ "$state" = Z ]; }'
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
done
unset STRLENBV_LINGERING_PID

# A fault's reason names what the processor reported, in validate (both ways) and bench; the lines
# keep their texts.
illegal=(--candidate "$process:process_illegal_instruction")
for mode in "" --isolate; do
  expect 1 "\Aprocess_illegal_instruction\t[0-9A-F]\tFailed\n\z" \
    '\Astrlenbv-cli: process_illegal_instruction: Function failed in Validate on exception1 String: length 0 at page offset [0-9]+: Privileged or illegal instruction at address [0-9A-F]{8,16} \(code at libstrlenbv_process_routines\.so\+0x[0-9a-f]+\)\n\z' \
    $mode "${illegal[@]}" validate "$first"
done
expect 1 "\Aprocess_illegal_instruction\tFailed\t9999\t9999\t9999\n" \
  '(?m)^strlenbv-cli: process_illegal_instruction: Privileged or illegal instruction at address [0-9A-F]{8,16} \(code at libstrlenbv_process_routines\.so\+0x[0-9a-f]+\)$' \
  "${illegal[@]}" bench "$first"

# A routine that calls exit(0) ends the run in this process with status 1 and says so, after the lines
# made before it; in a child it just fails.
expect 1 "\Ausercand_wrong\t[0-9A-F]\tFailed\n\z" 'strlenbv-cli: the process was ended by a call of exit .*before the command finished' \
  --candidate "$usercand:usercand_wrong" --candidate "$process:process_calls_exit" validate --jobs 1 "$first" $((first + 1))
expect 1 "\Aprocess_calls_exit\t[0-9A-F]\tFailed\n\z" '\Astrlenbv-cli: process_calls_exit ended its child process with status 0 before the tests gave a verdict\n\z' \
  --isolate --candidate "$process:process_calls_exit" validate "$first"

# A routine that kills the process on workers: the line of the one before it is out, every time.
for run in 1 2 3 4 5; do
  expect 137 "\Ausercand_wrong\t[0-9A-F]\tFailed\n\z" 'usercand_wrong: Function failed in Validate[0-9]+ ' \
    --candidate "$usercand:usercand_wrong" --candidate "$process:process_kills_itself" validate "$first" $((first + 1))
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
