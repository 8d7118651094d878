# Shared by the client's scripts that play the game window with the keyboard and the mouse against the test server
# (after server_run_common.sh): `start_client` starts the client in its window on the test server's login port (its
# extra arguments given) and finds the window; `keys`, `type_text`, `click` and `log_in_as_ana` press into that
# window, `start_logged_in` brings ana onto the map and `end_client` ends the client with SIGTERM; `await_log` waits
# for the server's log; `shot` keeps a screenshot in $shots; `hex` writes a text's bytes as the server's log does.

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
# The client in its window, logged in as ana and on the map.
start_logged_in() {
  start_client
  keys Return
  log_in_as_ana
  await_log "map login of ana"
  sleep 1
}
end_client() {
  kill -TERM "$client_pid"
  wait_for_exit "$client_pid" 30 "the client to end after SIGTERM"
  client_pid=""
}
shot() { xwd -silent -id "$window" | convert xwd:- "$shots/$1"; }
# A press of the left button at a point of the 704x480 frame, wherever the window scales it to; a count of presses
# after the point makes a double click.
click() {
  local geometry width height
  geometry=$(xdotool getwindowgeometry --shell "$window")
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
  read -r x y < <(awk -v w="$width" -v h="$height" -v px="$1" -v py="$2" \
    'BEGIN { s = w / 704; if (h / 480 < s) s = h / 480; printf "%d %d\n", (w - 704 * s) / 2 + px * s, (h - 480 * s) / 2 + py * s }')
  xdotool mousemove --window "$window" "$x" "$y" click --repeat "${3:-1}" --delay 80 1
  sleep 0.3
}
hex() { printf '%s' "$1" | od -An -tx1 -v | tr -s ' \n' ' ' | tr a-f A-F | sed 's/^ //; s/ $//'; }
# The test server's map for a session on the game screen: Padang Uji, the player at 20,20 with the sample items.
sample_world='[map]
map_id = 7
width = 40
height = 40
title = Padang Uji
after_login = map_info
after_login = own_character 20 20
after_login = position 20 20
after_login = items'
