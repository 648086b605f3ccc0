# Waiting for what a test checks, shared by the terminal's and the window's
# test libraries. The sourcing file defines screen (the text a person sees now,
# a line a row) and fail, and may set WAIT_LIMIT (seconds) before sourcing.

# wait_for REGEX [seconds]: until a row of the screen matches REGEX.
wait_for() {
  local pattern=$1 limit=${2:-$WAIT_LIMIT}
  local end=$((SECONDS + limit))
  while ((SECONDS <= end)); do
    if screen | grep -qE -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for /$pattern/"
}

# wait_gone REGEX [seconds]: until no row matches.
wait_gone() {
  local pattern=$1 limit=${2:-$WAIT_LIMIT}
  local end=$((SECONDS + limit))
  while ((SECONDS <= end)); do
    if ! screen | grep -qE -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for /$pattern/ to go"
}
