# Opening the reading window in a running program, the way a user does: a
# double-click on the first book of the catalogue list, then "在线阅读", which
# lists the chapters and opens the first one. Shared by scripts/screenshot and
# scripts/pane-memory; needs xdotool and the program's catalogue window with
# a category loaded. There is no window manager on these displays, so the
# clicks go by mouse at positions worked out from the templates' dialog units
# and the windows' sizes.

# Prints the id of the first visible window titled $1, waiting up to 30 s.
# xdotool's name pattern misses Chinese titles (it reads them through the
# legacy title property), so every window is listed and its title compared.
reading_window_named() {
  local id
  for _ in $(seq 300); do
    for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
      [ "$(xdotool getwindowname "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  echo "no window titled $1" >&2
  return 1
}

# $1: the catalogue window's id. Prints the reading window's id.
open_reading_window() {
  local catalogue=$1 reading WIDTH HEIGHT X Y SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$catalogue")"
  # Template 102 is 563 x 429 dialog units under a menu bar; the book list
  # starts at 209,143 and its first row lies just under the list's header.
  # One click to select the row, then the double-click, each once the
  # toolkit has seen the one before.
  xdotool mousemove --window "$catalogue" $((WIDTH * 260 / 563)) $((HEIGHT * 143 / 429 + 50))
  sleep 0.5
  xdotool click 1
  sleep 0.5
  xdotool click --repeat 2 --delay 100 1
  reading=$(reading_window_named 章节页)
  # It opens centred over the catalogue; at the left of the screen it has
  # room for its full width, which the toolkit would otherwise cut at the
  # screen's edge (there is no window manager to let it overhang).
  eval "$(xdotool getwindowgeometry --shell "$reading")"
  xdotool windowmove --sync "$reading" 0 "$Y"
  # Collapsed, template 132 shows 371 of its dialog units across and all
  # 392 down; "在线阅读" is centred at 211,127.
  xdotool mousemove --window "$reading" $((WIDTH * 211 / 371)) $((HEIGHT * 127 / 392)) click 1
  echo "$reading"
}
