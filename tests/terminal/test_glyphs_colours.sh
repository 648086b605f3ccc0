# All 256 codes as their code page 437 glyphs, the 16 colours as fixed xterm
# palette entries (256 colours) or ANSI colours with bold (8 colours), and the
# cursor where the machine has it.
source "$(dirname "$0")/lib.sh"

expected_glyphs=(
  ' ☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼'
  ' !"#$%&'"'"'()*+,-./0123456789:;<=>?'
  '@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\]^_'
  '`abcdefghijklmnopqrstuvwxyz{|}~⌂'
  'ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ'
  'áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐'
  '└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀'
  'αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■'$'\xc2\xa0'  # 255 is the no-break space
)

start_shell tmux-256color
run_hostcheck
for i in "${!expected_glyphs[@]}"; do
  got=$(T capture-pane -p -S $((2 + i)) -E $((2 + i)))
  want=${expected_glyphs[$i]}
  [[ ${got:0:32} == "$want" ]] || fail "glyph row $i: got '${got:0:32}' want '$want'"
done

# Foreground 0..15 on black, then backgrounds 0..7: each its VGA colour's
# nearest fixed entry.
fg_row=$(T capture-pane -p -e -S 11 -E 11)
bg_row=$(T capture-pane -p -e -S 12 -E 12)
fg_codes=$(sgr_colours <<<"$fg_row" | grep '^fg' | cut -d' ' -f2 | tr '\n' ' ')
bg_codes=$(sgr_colours <<<"$bg_row" | grep '^bg' | cut -d' ' -f2 | tr '\n' ' ')
[[ $fg_codes == *"16 19 34 37 124 127 130 248 240 63 83 87 203 207 227 231 "* ]] ||
  fail "foreground colours: $fg_codes"
[[ $bg_codes == *"19 34 37 124 127 130 248 16"* ]] || fail "background colours: $bg_codes"
if sgr_colours <<<"$fg_row$bg_row" | grep -q '^ansi'; then
  fail "theme colours 0-15 used with 256 colours"
fi

# The cursor: visible, at row 23, column 6.
[[ $(T display -p '#{cursor_flag} #{cursor_x} #{cursor_y}') == "1 5 22" ]] ||
  fail "cursor: $(T display -p '#{cursor_flag} #{cursor_x} #{cursor_y}')"

T send-keys q
expect_exit 0

# Eight colours: ANSI colours, bold for the bright half.
start_shell screen
run_hostcheck
fg_row=$(T capture-pane -p -e -S 11 -E 11)
grep -q '38;5' <<<"$fg_row" && fail "256-colour codes sent to an 8-colour terminal"
# Foregrounds black, blue, green, cyan, red, magenta, brown, grey, then the
# same in bold: ANSI 30, 34, 32, 36, 31, 35, 33, 37.
used=$(sgr_colours <<<"$fg_row" | tr '\n' ' ')
[[ $used == *"ansi 34 "*"ansi 32 "*"ansi 36 "*"ansi 31 "*"ansi 35 "*"ansi 33 "*"ansi 37 "* ]] ||
  fail "ANSI colours in PC order: $used"
[[ $used == *bold* ]] || fail "no bold for the bright colours: $used"
T send-keys q
expect_exit 0
echo PASS
