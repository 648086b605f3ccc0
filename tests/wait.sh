# Waiting for what a test checks, shared by the terminal's and the window's
# test libraries. The sourcing file defines screen (the text a person sees now,
# a line a row) and fail, and may set WAIT_LIMIT (seconds) before sourcing.

# The tests' deadlines are on the boot clock (/proc/uptime), which steps of
# the wall clock (a time sync setting the date) do not move; bash's SECONDS
# follows them, and a step forward would end every wait at once.
# deadline SECONDS: the moment that many seconds from now.
deadline() {
  local up _
  read -r up _ </proc/uptime
  echo $((${up%.*} + $1))
}
# in_time DEADLINE: whether that moment is still to come.
in_time() {
  local up _
  read -r up _ </proc/uptime
  ((${up%.*} <= $1))
}

# wait_for REGEX [seconds]: until a row of the screen matches REGEX.
wait_for() {
  local pattern=$1 limit=${2:-$WAIT_LIMIT}
  local end=$(deadline "$limit")
  while in_time "$end"; do
    if screen | grep -qE -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for /$pattern/"
}

# wait_gone REGEX [seconds]: until no row matches.
wait_gone() {
  local pattern=$1 limit=${2:-$WAIT_LIMIT}
  local end=$(deadline "$limit")
  while in_time "$end"; do
    if ! screen | grep -qE -- "$pattern"; then return 0; fi
    sleep 0.05
  done
  fail "timed out waiting for /$pattern/ to go"
}
