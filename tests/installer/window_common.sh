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
  exec "$(dirname "$window_script")/../support/private-x" 1280x800x24 bash "$window_script" --inside "$@"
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

# end_setup_window: a failed check must not leave the installer holding the test's output open, where CTest would
# wait for it to its timeout. It is asked to end (SIGTERM); one that has not ended after ten seconds (it waits, for
# example, for a chooser that does not end) is killed with what it started.
end_setup_window() {
  kill "$setup_pid" 2>/dev/null || return 0
  poll_until 10 ended "$setup_pid" && return 0
  echo "the installer had not ended ten seconds after SIGTERM: killed" >&2
  pkill -KILL -P "$setup_pid" || true
  kill -KILL "$setup_pid" 2>/dev/null || true
}

# Starts ./Setup with its error stream in $work/window.log; sets setup_pid and wid once its window has drawn itself.
# No window manager runs here: the window gets the keyboard from us.
start_setup_window() {
  ./Setup 2>"$work/window.log" &
  setup_pid=$!
  trap 'end_setup_window; chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
  # A loaded machine may take long to show the first window.
  wid=$(find_window "Tavri Classic Installer" 120) ||
    fail "waited 120 s for the installer window to appear: $(cat "$work/window.log")"
  focus_window "$wid" 30 "the installer window"
  # Shown is not yet drawn: a loaded machine may take many seconds more before the first frame and the first click.
  drawn() {
    [[ $(xwd -silent -id "$wid" 2>/dev/null | convert xwd:- -format '%[fx:mean>0.05]' info: 2>/dev/null) == 1 ]]
  }
  poll_until 60 drawn || fail "waited 60 s for the installer window to draw itself: $(cat "$work/window.log")"
  sleep 1
}
