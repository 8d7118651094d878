# Shared by the client's scripts that play the game window with the keyboard against the test server (after
# server_run_common.sh): `start_client` starts the client in its window on the test server's login port (its extra
# arguments given) and finds the window; `keys`, `type_text` and `log_in_as_ana` press into that window;
# `await_log` waits for the server's log.

start_client() {
  "$program" --server 127.0.0.1 --port "$login_port" "$@" >"$work/out" 2>"$work/err" &
  client_pid=$!
  for _ in $(seq 1 1200); do
    grep -q "^\[Render\] backend=" "$work/out" && break
    kill -0 "$client_pid" 2>/dev/null || fail "the client ended early"
    sleep 0.05
  done
  window=$(xdotool search --sync --name '^Tavri Classic$' | head -n 1)
  sleep 0.5
}
keys() { for k in "$@"; do xdotool key --window "$window" "$k"; sleep 0.15; done; }
type_text() { xdotool type --window "$window" --delay 40 "$1"; sleep 0.15; }
# Waits until the server's log has a line matching the pattern N times (default 1).
await_log() {
  local pattern=$1 count=${2:-1}
  for _ in $(seq 1 300); do
    [[ $(grep -c -- "$pattern" "$work/server.log" 2>/dev/null || true) -ge $count ]] && return 0
    sleep 0.05
  done
  fail "the server never logged '$pattern' ($count times)"
}
log_in_as_ana() {
  type_text ana
  keys Tab
  type_text rahasia1
  keys Return Return
}
