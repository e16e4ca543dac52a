# Sourced by the shell tests of strlenbv-cli, after they set `cli` to the program: the counts, the
# two checks, and the closing line that the test runner reads.
passed=0
failed=0

# expect STATUS PATTERN ARGS...: the exit status, and an extended pattern the combined output must match.
expect() {
  local status="$1" pattern="$2"
  shift 2
  local output actual
  output=$("$cli" "$@" 2>&1)
  actual=$?
  if [ "$actual" -eq "$status" ] && grep -qE -- "$pattern" <<<"$output"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: strlenbv-cli $* -> status $actual (want $status), output:" >&2
    echo "$output" | head -5 >&2
  fi
}

# check WHAT CONDITION: the condition, a shell command evaluated here, must hold; WHAT names it.
check() {
  if eval "$2"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAILED: $1" >&2; fi
}

# The closing line; the status is the script's when this comes last.
finish() {
  echo "$passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
