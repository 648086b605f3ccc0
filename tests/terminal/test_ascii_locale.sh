# In a locale that is not UTF-8, ASCII stand-ins instead of garbage.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
run_hostcheck LANG=C LC_ALL=C
[[ $(row 3) == ' oohdcs**oomfdd*><|!PS_|^v><L-^v' ]] || fail "row 3: '$(row 3)'"
[[ $(row 8) == 'aiounNao?--%%!<>###|++++++|+++++' ]] || fail "row 8: '$(row 8)'"
[[ $(row 9) == '++++-++++++++-+++++++++++++#####' ]] || fail "row 9: '$(row 9)'"
if screen | LC_ALL=C grep -q $'[\x80-\xff]'; then fail "bytes beyond ASCII on the screen"; fi
T send-keys -l 'a'
wait_for '^key: char 0x61 scan 0x1E count 1'
T send-keys q
expect_exit 0
echo PASS
