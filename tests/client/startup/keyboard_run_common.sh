# Shared by the client's scripts that play the game window with the keyboard against the test server (after
# server_run_common.sh): `start_client` starts the client in its window on the test server's login port (its extra
# arguments given) and finds the window; `keys`, `type_text` and `log_in_as_ana` press into that window;
# `await_log` waits for the server's log.

start_client() {
  # The last run's output goes first: the new run's redirection may come after the first look.
  rm -f "$work/out" "$work/err"
  "$program" --server 127.0.0.1 --port "$login_port" "$@" >"$work/out" 2>"$work/err" &
  client_pid=$!
  drawing_or_end() { grep -q "^\[Render\] backend=" "$work/out" 2>/dev/null || ended "$client_pid"; }
  wait_for 60 "the client's '[Render] backend=' line" drawing_or_end
  ended "$client_pid" && fail "the client ended early"
  window=$(find_window '^Tavri Classic$' 30) || fail "waited 30 s for the game window to show"
  sleep 0.5
}
keys() { for k in "$@"; do xdotool key --window "$window" "$k"; sleep 0.15; done; }
type_text() { xdotool type --window "$window" --delay 40 "$1"; sleep 0.15; }
# Waits until the server's log has a line matching the pattern N times (default 1).
await_log() {
  logged() { [[ $(grep -c -- "$1" "$work/server.log" 2>/dev/null || true) -ge $2 ]]; }
  wait_for 15 "the server to log '$1' (${2:-1} times)" logged "$1" "${2:-1}"
}
log_in_as_ana() {
  type_text ana
  keys Tab
  type_text rahasia1
  keys Return Return
}
