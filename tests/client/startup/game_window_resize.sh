#!/usr/bin/env bash
# The game window on a real X server (Xvfb), on the login screens: a size the player drags snaps to 4:3 and the game
# size stays as it was; a size far larger than the screen gives way to the largest that fits; SIGTERM (the same quit as closing the window) ends the run with exit code 0, the window sizes
# saved with their four keys and no temporary file beside them, and no unpacked files left behind. A screenshot is
# kept for a person to look at.
# usage: game_window_resize.sh <client> <sample install> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/client_window_common.sh" tavri-game-window xdotool "$@"
client=$1 sample=$2 shots=$3
mkdir -p "$shots"

mkdir -p "$work/install"
cp -al "$sample/data" "$sample/maps" "$sample/Tavri.tca" "$work/install/"
cp -r "$sample/config" "$work/install/"
cp "$client" "$work/install/"
start_client "$work/install/$(basename "$client")" "^\[Render\] backend=" "no game window"
window=$(find_window '^Tavri Classic$' 30) || fail "waited 30 s for the game window to show"
sleep 0.5

# The height moved further than the width: the height leads, 600 / 3 = 200 units of 4:3.
xdotool windowsize "$window" 1000 600
# sized <width>x<height>: the window has that size (kept in $size).
sized() {
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
  [[ $size == "$1" ]]
}
poll_until 10 sized 800x600 || fail "the window is $size 10 s after the drag, not 800x600"
sleep 0.3
xwd -silent -id "$window" | convert xwd:- "$shots/game-window-login-4-3.png"

# A tool makes the window far larger than the 1280x800 screen: the window takes the largest 4:3 size that fits, says
# so in one line, and only that size is remembered.
xdotool windowsize "$window" 19998 13635
poll_until 10 sized 1064x798 || fail "the window is $size 10 s after the giant size, not 1064x798"
grep -q "^\[Window\] Ukuran jendela 20000x15000 melebihi yang diterima sistem (paling besar 1280x800); memakai 1064x798\.$" \
  "$work/err" || fail "the refused size was not said: $(cat "$work/err")"

kill -TERM "$client_pid"
wait_client "the client to end after SIGTERM"
[[ $client_rc == 0 ]] || fail "exit code $client_rc after SIGTERM: $(cat "$work/out" "$work/err")"
sizes=$work/user/TavriClassic/window-last.ini
[[ -f $sizes ]] || fail "no window-last.ini: $(find "$work/user")"
expected=$'width=1064\nheight=798\ngame_width=968\ngame_height=660'
[[ "$(cat "$sizes")" == "$expected" ]] || fail "window-last.ini holds: $(cat "$sizes")"
if ls -A "$(dirname "$sizes")" | grep -q '\.tmp-'; then fail "a temporary file is left: $(ls -A "$(dirname "$sizes")")"; fi
[[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind: $(ls -A "$work/tmp")"
echo "snapped to 800x600 on the login screens, game size kept, a giant size held to 1064x798; SIGTERM: exit 0, sizes saved; screenshot in $shots"
