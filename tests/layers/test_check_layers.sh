#!/usr/bin/env bash
# The layer check against a small tree of its own: each case is one file with
# one include; the check passes or fails the tree as the layers say.
# Usage: test_check_layers.sh CMAKE CHECK_SCRIPT
set -euo pipefail
cmake=$1
check=$2
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

# file | include | expected: "ok" or the words of the failure
cases=(
  'pc/a.cpp|<cstdint>|ok'
  'pc/a.cpp|"console/console.h"|crosses the layers'
  'pc/a.cpp|<unistd.h>|not a standard C++ header'
  'console/a.cpp|"pc/machine.h"|ok'
  'console/a.cpp|"screen/video.h"|points up'
  'screen/a.cpp|"console/console.h"|ok'
  'run/a.cpp|"screen/video.h"|ok'
  'run/a.cpp|"scoring/scoresheet.h"|points up'
  'run/a.cpp|"game/talven.h"|points up'
  'scoring/a.cpp|"run/run.h"|ok'
  'scoring/a.cpp|"game/talven.h"|points up'
  'scoring/a.cpp|"highscores/highscores.h"|points up'
  'highscores/a.cpp|"scoring/scoresheet.h"|ok'
  'highscores/a.cpp|"game/talven.h"|points up'
  'game/a.cpp|"highscores/highscores.h"|ok'
  'game/a.cpp|"version.h"|ok'
  'game/a.cpp|"hosts/common/keymap.h"|crosses the layers'
  'game/a.cpp|"expert/expert.h"|crosses the layers'
  'scoring/a.cpp|"version.h"|crosses the layers'
  'expert/a.cpp|"scoring/evaluate.h"|ok'
  'expert/a.cpp|"game/talven.h"|crosses the layers'
  'expert/a.cpp|<thread>|not a standard C++ header'
  'hosts/common/a.cpp|<unistd.h>|ok'
  'hosts/common/a.cpp|"pc/machine.h"|ok'
  'hosts/common/a.cpp|"game/talven.h"|crosses the layers'
  'hosts/common/a.cpp|"hosts/terminal/terminal.h"|crosses the layers'
  'hosts/terminal/a.cpp|"hosts/common/keymap.h"|ok'
  'hosts/terminal/a.cpp|"game/talven.h"|ok'
  'hosts/terminal/a.cpp|"hosts/window/window.h"|crosses the layers'
  'hosts/terminal/a.cpp|"expert/expert.h"|crosses the layers'
  'hosts/absent/a.cpp|"hosts/window/window.h"|ok'
  'hosts/main.cpp|"hosts/terminal/terminal.h"|ok'
  'tools/expert/a.cpp|"expert/expert.h"|ok'
  'tools/expert/a.cpp|<pthread.h>|ok'
  'tools/expert/a.cpp|"game/talven.h"|crosses the layers'
  'elsewhere/a.cpp|<cstdint>|is in no layer'
)

failed=0
for entry in "${cases[@]}"; do
  IFS='|' read -r file include expected <<<"$entry"
  rm -rf "$tree/src"
  mkdir -p "$tree/src/$(dirname "$file")" "$tree/src/hosts/terminal" "$tree/src/hosts/window"
  printf '#include %s\n' "$include" >"$tree/src/$file"
  if output=$("$cmake" -DSOURCE_DIR="$tree" -P "$check" 2>&1); then
    result=ok
  else
    result=$output
  fi
  if [ "$expected" = ok ]; then
    [ "$result" = ok ] || { echo "FAIL $file $include: refused: $result"; failed=1; }
  elif [ "$result" = ok ]; then
    echo "FAIL $file $include: let through, expected \"$expected\""
    failed=1
  elif [[ "$result" != *"$expected"* ]] || [[ "$result" != *"src/$file"* ]]; then
    echo "FAIL $file $include: expected \"$expected\" naming src/$file, got: $result"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "all ${#cases[@]} cases as the layers say"
exit "$failed"
