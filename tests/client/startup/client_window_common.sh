# Shared by the client's window scripts: runs the calling script again under Xvfb (a missing tool skips the test),
# then gives it a private work folder ($work, removed on exit, with tmp/ and user/ made), `fail`, and `start_client`.
# usage, first in the script: source client_window_common.sh <work folder name> "<further tools>" "$@"
if [[ -z ${TAVRI_UNDER_XVFB:-} ]]; then
  for tool in xvfb-run xwd convert $2; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  TAVRI_UNDER_XVFB=1 exec "$(dirname "$0")/../../support/private-x" 1280x800x24 bash "$0" "${@:3}"
fi
source "$(dirname "${BASH_SOURCE[0]}")/../../support/waits.sh"
work=$(mktemp -d "/tmp/$1-XXXXXX")
client_pid=""
# A check that fails leaves no client behind, even one that stalled.
trap '[[ -z $client_pid ]] || { kill -9 "$client_pid" && wait "$client_pid"; } 2>/dev/null || true; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
mkdir -p "$work/tmp" "$work/user"

# start_client <program> <line pattern> <what its absence means>: runs the program from $work on the X server, with
# its own temporary folder and user folder in $work, its output in $work/out and its error stream in $work/err; sets
# client_pid and returns once a line of its output matches the pattern. Fails if the program ends first or no such
# line comes within a minute.
start_client() {
  unset SDL_VIDEODRIVER
  export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp LOCALAPPDATA=$work/user
  export TAVRI_ASSUME_ANSWER=no
  # SDL's X11 layer loads system libraries whose own leaks would fail a sanitizer run.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
  cd "$work"
  "$1" >"$work/out" 2>"$work/err" &
  client_pid=$!
  line_or_end() { grep -q -- "$1" "$work/out" 2>/dev/null || ended "$client_pid"; }
  poll_until 60 line_or_end "$2" || fail "$3 within 60 s: $(cat "$work/out" "$work/err")"
  grep -q -- "$2" "$work/out" || fail "the client ended early: $(cat "$work/out" "$work/err")"
}

# wait_client <what>: waits for the client to end, at most 30 s; sets client_rc to its exit code.
wait_client() {
  wait_for_exit "$client_pid" 30 "$1"
  client_rc=$exit_code
}
