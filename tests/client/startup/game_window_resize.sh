#!/usr/bin/env bash
# The game window on a real X server (Xvfb), on the login screens: a size the player drags snaps to 4:3 and the game
# size stays as it was; SIGTERM (the same quit as closing the window) ends the run with exit code 0, the window sizes
# saved with their four keys and no temporary file beside them, and no unpacked files left behind. A screenshot is
# kept for a person to look at.
# usage: game_window_resize.sh <client> <sample install> <screenshot folder>
set -euo pipefail
if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run xwd convert xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inside "$@"
fi
shift
client=$1 sample=$2 shots=$3
mkdir -p "$shots"
work=$(mktemp -d /tmp/tavri-game-window-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/install" "$work/tmp" "$work/user"
cp -al "$sample/data" "$sample/maps" "$sample/Tavri.tca" "$work/install/"
cp -r "$sample/config" "$work/install/"
cp "$client" "$work/install/"

unset SDL_VIDEODRIVER
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp LOCALAPPDATA=$work/user TAVRI_ASSUME_ANSWER=no
# SDL's X11 layer loads system libraries whose own leaks would fail a sanitizer run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
cd "$work"
"$work/install/$(basename "$client")" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 1200); do
  grep -q "^\[Render\] backend=" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the client ended early: $(cat "$work/out" "$work/err")"
  sleep 0.05
done
grep -q "^\[Render\] backend=" "$work/out" || fail "no game window: $(cat "$work/out" "$work/err")"
window=$(xdotool search --sync --name '^Tavri Classic$' | head -n 1)
sleep 0.5

# The height moved further than the width: the height leads, 600 / 3 = 200 units of 4:3.
xdotool windowsize "$window" 1000 600
size=""
for _ in $(seq 1 100); do
  size=$(xdotool getwindowgeometry "$window" | sed -n 's/^ *Geometry: //p')
  [[ $size == 800x600 ]] && break
  sleep 0.05
done
[[ $size == 800x600 ]] || fail "the window is $size after the drag, not 800x600"
sleep 0.3
xwd -silent -id "$window" | convert xwd:- "$shots/game-window-login-4-3.png"

kill -TERM "$pid"
set +e
wait "$pid"
rc=$?
set -e
[[ $rc == 0 ]] || fail "exit code $rc after SIGTERM: $(cat "$work/out" "$work/err")"
sizes=$work/user/TavriClassic/window-last.ini
[[ -f $sizes ]] || fail "no window-last.ini: $(find "$work/user")"
expected=$'width=800\nheight=600\ngame_width=968\ngame_height=660'
[[ "$(cat "$sizes")" == "$expected" ]] || fail "window-last.ini holds: $(cat "$sizes")"
if ls -A "$(dirname "$sizes")" | grep -q '\.tmp-'; then fail "a temporary file is left: $(ls -A "$(dirname "$sizes")")"; fi
[[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind: $(ls -A "$work/tmp")"
echo "snapped to 800x600 on the login screens, game size kept; SIGTERM: exit 0, sizes saved; screenshot in $shots"
