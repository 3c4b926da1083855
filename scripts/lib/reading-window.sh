# Opening the reading window in a running program, the way a user does: a
# double-click on the first book of the catalogue list, then "在线阅读", which
# lists the chapters and opens the first one. Shared by scripts/screenshot and
# scripts/pane-memory; needs xdotool and the program's catalogue window with
# a category loaded. There is no window manager on these displays, so the
# clicks go by mouse at positions worked out from the templates' dialog units
# and the windows' sizes.

# Prints the id of the first visible window titled $1, waiting for it.
reading_window_named() { xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1; }

# $1: the catalogue window's id. Prints the reading window's id.
open_reading_window() {
  local catalogue=$1 reading WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$catalogue")"
  # Template 102 is 563 x 429 dialog units under a menu bar; the book list
  # starts at 209,143 and its first row lies just under the list's header.
  xdotool mousemove --window "$catalogue" $((WIDTH * 260 / 563)) $((HEIGHT * 143 / 429 + 50)) \
    click --repeat 2 --delay 120 1
  reading=$(reading_window_named 章节页)
  eval "$(xdotool getwindowgeometry --shell "$reading")"
  # Collapsed, template 132 shows 371 of its dialog units across and all
  # 392 down; "在线阅读" is centred at 211,127.
  xdotool mousemove --window "$reading" $((WIDTH * 211 / 371)) $((HEIGHT * 127 / 392)) click 1
  echo "$reading"
}
