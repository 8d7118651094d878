# Shared by the window scripts: runs the calling script again under Xvfb (a missing tool skips the test), then
# gives it the private home of e2e_common.sh with SDL on the X server; `shots` is the screenshot folder.
# usage, first in the script: source window_common.sh "$0" "<further tools>" "$@"
#   where the script's own arguments are <plain installer> <make-installer> <screenshot folder>
window_script=$1
window_tools=$2
shift 2
if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run xdotool xwd convert $window_tools; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$window_script" --inside "$@"
fi
shift
shots=$3
mkdir -p "$shots"
source "$(dirname "$window_script")/e2e_common.sh" "$1" "$2"
unset SDL_VIDEODRIVER TAVRI_ASSUME_ANSWER
export SDL_RENDER_DRIVER=software
# SDL's X11 layer loads D-Bus and other system libraries whose own leaks would fail a sanitizer run; our code's
# leaks are checked by the suites and the windowless modes, which run on the dummy driver.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"

# Prints the id of the first shown window with the given title, waiting up to the given seconds (60) for one. Each look is its own
# search: a window that closes while xdotool walks the window tree ends that search with an X error, and the next
# look goes on (xdotool's own --sync wait would end the whole wait there).
find_window() {
  local i found
  for ((i = 0; i < ${2:-60} * 5; i++)); do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || found=
    [[ -n $found ]] && { echo "$found"; return 0; }
    sleep 0.2
  done
  return 1
}

# Starts ./Setup with its error stream in $work/window.log; sets setup_pid and wid once its window has drawn itself.
# No window manager runs here: the window gets the keyboard from us.
start_setup_window() {
  ./Setup 2>"$work/window.log" &
  setup_pid=$!
  # A failed check must not leave the installer holding the test's output open.
  trap 'kill "$setup_pid" 2>/dev/null || true; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
  # A loaded machine may take long to show the first window.
  wid=$(find_window "Tavri Classic Installer" 120) ||
    fail "the installer window did not appear: $(cat "$work/window.log")"
  xdotool windowfocus --sync "$wid" || true
  # Shown is not yet drawn: a loaded machine may take many seconds more before the first frame and the first click.
  local i mean
  for ((i = 0; i < 120; i++)); do
    mean=$(xwd -silent -id "$wid" 2>/dev/null | convert xwd:- -format '%[fx:mean>0.05]' info: 2>/dev/null) || mean=0
    [[ $mean == 1 ]] && break
    sleep 0.5
  done
  [[ $mean == 1 ]] || fail "the installer window stayed blank: $(cat "$work/window.log")"
  sleep 1
}
