# The waits of the end-to-end scripts. Each has a bound of its own in seconds of the clock (a count of looks would
# stretch with a loaded machine's slower looks), well inside the test's timeout, and a wait that gives up ends the
# script through its `fail` naming what it waited for: a slow machine then fails with a reason instead of sitting
# until CTest kills the test. xdotool's own waits (`--sync`) have no bound, so none of them is used.
# usage: source waits.sh, in a script that defines fail().

# poll_until <seconds> <command...>: runs the command every 0.1 s until it succeeds; returns 1 when the time is up.
poll_until() {
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# wait_for <seconds> <what> <command...>: as poll_until, and fails naming <what> when the time is up.
wait_for() {
  local seconds=$1 what=$2
  shift 2
  poll_until "$seconds" "$@" || fail "waited $seconds s for $what"
}

# ended <pid>: the process has ended (a child of this shell is reaped by it, so it is gone at once).
ended() { ! kill -0 "$1" 2>/dev/null; }

# wait_for_exit <pid> <seconds> <what>: waits for a child of this shell to end and sets exit_code to its exit code.
wait_for_exit() {
  wait_for "$2" "$3" ended "$1"
  exit_code=0
  wait "$1" || exit_code=$?
}

# find_window <title> <seconds>: prints the id of the first shown window with the title, returns 1 when none shows in
# time. Each look is its own search: a window that closes while xdotool walks the window tree ends that search with an
# X error, and the next look goes on.
find_window() {
  local deadline=$((SECONDS + $2)) found
  while :; do
    found=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || found=
    [[ -n $found ]] && { echo "$found"; return 0; }
    ((SECONDS < deadline)) || return 1
    sleep 0.2
  done
}

# focus_window <window> <seconds> <what>: gives the window the keyboard focus (no window manager runs here) and waits
# until it has it.
focused() {
  xdotool windowfocus "$1" 2>/dev/null || true
  [[ $(xdotool getwindowfocus 2>/dev/null) == "$1" ]]
}
focus_window() { wait_for "$2" "$3 to take the keyboard focus" focused "$1"; }
