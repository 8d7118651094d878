#!/usr/bin/env bash
# The login pages played with the keyboard on a real X server (Xvfb) against the test server: a new account whose name
# breaks the rules makes no connection, a valid one reaches the server as a registration, the password change does
# too, the login enters the game; the server's end opens the connection-lost prompt, Reconnect returns to the login
# menu and a second login works; Esc on the prompt ends the program with exit code 0. A second run against a server
# that never answers shows that Esc abandons the waiting attempt and closes its socket. A third run offers the
# graphics choice and writes HD to the graphics file. Two more try an address that never answers, given by the
# command line and by the login server's redirect: Esc gives up the connection at once, back on the menu.
# usage: login_flow.sh <client> <test server> <sample install>
set -euo pipefail
if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  exec "$(dirname "$0")/../../support/private-x" 1280x800x24 bash "$0" --inside "$@"
fi
shift
source "$(dirname "$0")/server_run_common.sh" tavri-login-flow "$@"
source "$(dirname "$0")/keyboard_run_common.sh"
mkdir -p "$work/tmp" "$work/user"
printf '[login]\nhello = stall\n' >"$work/stall.script"

unset SDL_VIDEODRIVER
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp LOCALAPPDATA=$work/user TAVRI_ASSUME_ANSWER=no
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
cd "$work"

# A key whose press ends the program: the window may be gone before the release is sent, which xdotool reports as an
# X error; await_client_end then tells whether the program ended as it should.
quit_key() { xdotool key --window "$window" "$1" 2>/dev/null || true; }
# Esc while the client connects to the port that never answers: the attempt is given up at once, back on the menu,
# where a second Esc ends the program.
escape_gives_up() {
  keys Escape
  poll_until 3 grep -q "^\[Network\] Koneksi ke 127.0.0.1:$unanswered_port dibatalkan\.$" "$work/out" ||
    fail "Esc did not give up $1 at once (within 3 s)"
  quit_key Escape
  await_client_end
  [[ $rc == 0 ]] || fail "exit code $rc after Esc on the menu"
}
await_client_end() {
  wait_for_exit "$client_pid" 5 "the client to end"
  rc=$exit_code
  client_pid=""
}

start_server
start_client
# The menu starts on "login"; Up chooses the new account. A name of three letters stops before any connection.
keys Up Return
type_text abc
keys Tab
type_text abc1
keys Tab
type_text abc1
keys Return
sleep 0.5
grep -q "client connected" "$work/server.log" 2>/dev/null && fail "a rule-breaking new account connected"
# Esc closes the message, Tab goes round to the name, Backspace mends it, Enter on the last field registers.
keys Escape Tab BackSpace BackSpace BackSpace
type_text abcd
keys Tab Tab Return
await_log "recv 0x02"
await_log "recv 0x04"
# The success message returns to the menu once dismissed; Down twice reaches the password change.
sleep 0.3
keys Return Down Return Tab
type_text lama12
keys Tab
type_text baru34
keys Tab
type_text baru34
keys Return
await_log "recv 0x26"
sleep 0.3
# Back on the menu: log in as ana.
keys Return Return BackSpace BackSpace BackSpace BackSpace
log_in_as_ana
await_log "map login of ana"
grep -q "rahasia1" "$work/server.log" && fail "the password shows in the server's log"
sleep 0.5

# The server goes away: the prompt opens; Enter (Reconnect) returns to the login menu, where a second login works
# (the server starts its log anew).
stop_server
sleep 0.5
start_server --login-port "$login_port" --map-port "$map_port"
keys Return
sleep 0.3
keys Return
log_in_as_ana
await_log "map login of ana"
grep -q "Musik login gagal dipulihkan" "$work/err" && fail "the login music was not started again"
sleep 0.5
stop_server
sleep 0.5
quit_key Escape
await_client_end
[[ $rc == 0 ]] || fail "exit code $rc after Esc on the connection-lost prompt"

# A server that never answers: Esc abandons the attempt, and the server sees the socket close.
start_server --script "$work/stall.script"
start_client
keys Return
log_in_as_ana
await_log "stall: no hello"
keys Escape
await_log "\[login\] close"
quit_key Escape
await_client_end
[[ $rc == 0 ]] || fail "exit code $rc after Esc on the menu"

# An address that never answers, given as the login server: Esc gives up the attempt at once.
login_port=$unanswered_port
start_client
keys Return
log_in_as_ana
sleep 0.5
escape_gives_up "the connection"

# The same after a login server's redirect to that address.
stop_server
printf '[login]\nredirect_port = unanswered\n' >"$work/redirect.script"
start_server --script "$work/redirect.script"
start_client
keys Return
log_in_as_ana
await_log "send 0x03 redirect to 127.0.0.1:$unanswered_port"
sleep 0.5
escape_gives_up "the redirect"

# With the graphics choice offered, HD chosen on the menu (Tab to entry 6, Right to 7, Enter) is written to the
# graphics file.
start_client --graphics-choice-preview --graphics-settings-file "$work/choice/graphics.ini"
keys Tab Tab Tab Tab Tab Right Return
poll_until 2 test -f "$work/choice/graphics.ini" || true
[[ "$(cat "$work/choice/graphics.ini" 2>/dev/null)" == $'[graphics]\nprofile=hd' ]] ||
  fail "the graphics file holds: $(cat "$work/choice/graphics.ini" 2>&1)"
quit_key Escape
await_client_end
[[ $rc == 0 ]] || fail "exit code $rc after Esc on the menu"
echo "new account rules, registration, password change, login, logout by the prompt, second login, abandoned attempt and graphics choice: OK"
