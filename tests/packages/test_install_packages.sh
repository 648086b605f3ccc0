#!/usr/bin/env bash
# tools/install-packages decides, from what is installed and whether it runs
# as root, what to install or which line to print. Here the package and
# command queries, root and apt-get are the test's own (the script's seam), on
# a list of its own, so nothing is installed; then the project's list itself
# is checked for form.
# Usage: test_install_packages.sh TOOLS_DIR
set -euo pipefail
tools=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$tools/install-packages" "$work/"
cat >"$work/packages" <<'LIST'
# purpose package [command]
one   pkg-a
one   pkg-b
two   pkg-c
two   tool-pkg   toolcmd
two   pkg-b
LIST
cat >"$work/seam" <<'SEAM'
installed() { [[ " $FAKE_INSTALLED " == *" $1 "* ]]; }
have_command() { [[ " $FAKE_COMMANDS " == *" $1 "* ]]; }
is_root() { [ "$FAKE_ROOT" = yes ]; }
apt_get() {
  echo "apt-get $*" >>"$FAKE_APT_LOG"
  if [ "$1" = install ] && [ -n "$FAKE_APT_FAILS" ]; then echo "E: $FAKE_APT_FAILS"; return 100; fi
}
SEAM

# purposes | installed | commands | root | exit | what it says (a part of it) | apt-get's calls, ';' between
cases=(
  'one|pkg-a pkg-b||yes|0|||'
  'one|pkg-a||yes|0|installing for one: pkg-b|apt-get update -qq;apt-get install -y -qq --no-install-recommends pkg-b'
  'one two|pkg-b tool-pkg|toolcmd|yes|0|installing for one, two: pkg-a pkg-c|apt-get update -qq;apt-get install -y -qq --no-install-recommends pkg-a pkg-c'
  'one two|pkg-a pkg-c|toolcmd|yes|0|installing for one, two: pkg-b|apt-get update -qq;apt-get install -y -qq --no-install-recommends pkg-b'
  'two|pkg-b pkg-c tool-pkg||yes|0|installing for two: tool-pkg|apt-get update -qq;apt-get install -y -qq --no-install-recommends tool-pkg'
  'two|pkg-b pkg-c|toolcmd|yes|0|||'
  'two|pkg-b|toolcmd|yes|0|installing for two: pkg-c|apt-get update -qq;apt-get install -y -qq --no-install-recommends pkg-c'
  'one|pkg-a pkg-b||no|0|||'
  'one|pkg-b||no|1|apt-get update && apt-get install --no-install-recommends pkg-a|'
  'one two|||no|1|needed for one, two are missing, and installing them needs root|'
  'one two|||no|1|install --no-install-recommends pkg-a pkg-b pkg-c tool-pkg|'
  'one two|||yes|0|installing for one, two: pkg-a pkg-b pkg-c tool-pkg|apt-get update -qq;apt-get install -y -qq --no-install-recommends pkg-a pkg-b pkg-c tool-pkg'
  'three|||yes|2|no purpose '"'"'three'"'"'|'
  '|||yes|2|usage:|'
  'one|||yes|1|E: no such package|apt-get update -qq;apt-get install -y -qq --no-install-recommends pkg-a pkg-b'
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r purposes installed commands root want_status want_words want_apt <<<"$entry"
  rm -f "$work/apt.log"
  fails=""
  [[ $want_words == E:* ]] && fails=${want_words#E: }
  set +e
  # shellcheck disable=SC2086  # the purposes are words
  output=$(TALVEN_PACKAGE_SEAM="$work/seam" FAKE_INSTALLED="$installed" FAKE_COMMANDS="$commands" FAKE_ROOT="$root" \
    FAKE_APT_LOG="$work/apt.log" FAKE_APT_FAILS="$fails" bash "$work/install-packages" $purposes 2>&1)
  status=$?
  set -e
  apt=$( [ -f "$work/apt.log" ] && paste -sd';' "$work/apt.log" || true)
  what="[$purposes] installed [$installed] commands [$commands] root $root"
  [ "$status" = "$want_status" ] || { echo "FAIL $what: exit $status, expected $want_status: $output"; failed=1; }
  if [ -z "$want_words" ]; then
    [ -z "$output" ] || { echo "FAIL $what: said \"$output\", expected nothing"; failed=1; }
  elif [[ $output != *"$want_words"* ]]; then
    echo "FAIL $what: said \"$output\", expected \"$want_words\""
    failed=1
  fi
  [ "$apt" = "$want_apt" ] || { echo "FAIL $what: apt-get calls \"$apt\", expected \"$want_apt\""; failed=1; }
  # One line says what is installed; without root, nothing is run.
  if [ "$root" = no ] && [ -n "$apt" ]; then echo "FAIL $what: apt-get ran without root"; failed=1; fi
done

# The project's list: purpose, package and an optional command on each line,
# its six purposes, no package twice within one.
list="$tools/packages"
bad=$(awk '!/^#/ && NF && (NF < 2 || NF > 3) { print FILENAME ":" NR ": " $0 }' "$list")
[ -z "$bad" ] || { echo "FAIL malformed lines: $bad"; failed=1; }
purposes=$(awk '!/^#/ && NF { print $1 }' "$list" | sort -u | paste -sd' ')
[ "$purposes" = "browser deb fuzz play test web window" ] || { echo "FAIL the list's purposes: $purposes"; failed=1; }
twice=$(awk '!/^#/ && NF { print $1, $2 }' "$list" | sort | uniq -d)
[ -z "$twice" ] || { echo "FAIL listed twice: $twice"; failed=1; }

[ "$failed" = 0 ] && echo "all ${#cases[@]} cases decided as expected; the list is well formed"
exit "$failed"
