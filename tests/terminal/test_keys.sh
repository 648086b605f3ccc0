# Keys of every kind as PC (character, scan) pairs; the host check shows each.
source "$(dirname "$0")/lib.sh"
start_shell tmux-256color
run_hostcheck

count=0
# press TMUX-KEY CHAR SCAN [literal]
press() {
  count=$((count + 1))
  if [[ ${4:-} == literal ]]; then T send-keys -l -- "$1"; else T send-keys -- "$1"; fi
  wait_for "^key: char $2 scan $3 count $count" 5
}
press a 0x61 0x1E
press Z 0x5A 0x2C
press 7 0x37 0x08
press Enter 0x0D 0x1C
press BSpace 0x08 0x0E   # the terminal sends DEL (127)
press C-h 0x08 0x0E      # or BS (8)
press Tab 0x09 0x0F
press Space 0x20 0x39
press Escape 0x1B 0x01   # a lone Esc, after the short delay
press Up 0xE0 0x48
press Down 0xE0 0x50
press Left 0xE0 0x4B
press Right 0xE0 0x4D
press Home 0xE0 0x47
press End 0xE0 0x4F
press PPage 0xE0 0x49
press NPage 0xE0 0x51
press IC 0xE0 0x52
press DC 0xE0 0x53
scans=(0x3B 0x3C 0x3D 0x3E 0x3F 0x40 0x41 0x42 0x43 0x44 0x85 0x86)
for n in $(seq 1 12); do press "F$n" 0x00 "${scans[$((n - 1))]}"; done
press C-a 0x01 0x1E
press C-x 0x18 0x2D
press C-s 0x13 0x1F  # flow control is off: Ctrl-S is a key, not a freeze
press C-q 0x11 0x10
press 'é' 0x82 0x00 literal
press '£' 0x9C 0x00 literal
# An unknown sequence gives no key at all: the next key is the next count.
T send-keys -l -- $'\e[99~'
press b 0x62 0x30
T send-keys q
expect_exit 0
echo PASS
