# The start of a script that plays the game window against the test server on a private X server (Xvfb): without
# xvfb-run, xdotool, xwd or convert the script is skipped (77); outside the X server it starts again inside one.
# Inside, the test server's helpers (server_run_common.sh) and the window's (keyboard_run_common.sh) are there,
# $shots is the screenshot folder, and the client will draw with the software renderer, without sound, in the work
# folder, which is the current one.
# usage, first in the script: source "$(dirname "$0")/game_window_run.sh" <work folder name> "$@"
#   the script's own arguments: <client> <test server> <sample install> <screenshot folder>
name=$1
shift
if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run xdotool xwd convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  exec "$(dirname "${BASH_SOURCE[0]}")/../../support/private-x" 1280x800x24 bash "$0" --inside "$@"
fi
shift
shots=$4
source "$(dirname "${BASH_SOURCE[0]}")/server_run_common.sh" "$name" "$@"
source "$(dirname "${BASH_SOURCE[0]}")/keyboard_run_common.sh"
mkdir -p "$work/tmp" "$work/user" "$shots"

unset SDL_VIDEODRIVER
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp LOCALAPPDATA=$work/user TAVRI_ASSUME_ANSWER=no
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
cd "$work"
