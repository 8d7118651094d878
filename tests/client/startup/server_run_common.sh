# Shared by the client's scripts that run the test server beside it: a private work folder ($work, removed on exit,
# with the client and the server ended), `fail` (which shows the client's output and the server's log), a copy of
# the sample install with the client in it ($program), and `start_server` and `stop_server`.
# usage: source server_run_common.sh <work folder name> <client> <test server> <sample install>
source "$(dirname "${BASH_SOURCE[0]}")/../../support/waits.sh"
work=$(mktemp -d "/tmp/$1-XXXXXX")
server=$3
server_pid=""
client_pid=""
cleanup() {
  local pid
  [[ -n $client_pid ]] && kill -9 "$client_pid" 2>/dev/null || true
  [[ -n $server_pid ]] && kill -TERM "$server_pid" 2>/dev/null || true
  # Both are gone before their folder goes; a server that outlives its SIGTERM by ten seconds is killed.
  for pid in $client_pid $server_pid; do
    poll_until 10 ended "$pid" || kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  echo "--- client out" >&2; cat "$work/out" >&2 || true
  echo "--- client err" >&2; cat "$work/err" >&2 || true
  echo "--- server log" >&2; cut -c1-160 "$work/server.log" >&2 || true
  exit 1
}

mkdir -p "$work/install"
cp -al "$4/data" "$4/maps" "$4/Tavri.tca" "$work/install/"
cp -r "$4/config" "$work/install/"
cp "$2" "$work/install/"
program=$work/install/$(basename "$2")

# Starts the test server (its extra arguments given), logging to server.log; sets login_port, map_port and
# unanswered_port (where connecting is never answered).
start_server() {
  rm -f "$work/ready"
  "$server" --ready-file "$work/ready" --log "$work/server.log" "$@" >>"$work/server.out" 2>&1 &
  server_pid=$!
  ready_or_end() { [[ -s $work/ready ]] || ended "$server_pid"; }
  poll_until 30 ready_or_end || fail "waited 30 s for the test server's ready file"
  login_port=$(sed -n 's/^login=//p' "$work/ready" 2>/dev/null || true)
  map_port=$(sed -n 's/^map=//p' "$work/ready" 2>/dev/null || true)
  unanswered_port=$(sed -n 's/^unanswered=//p' "$work/ready" 2>/dev/null || true)
  [[ -n $login_port && -n $unanswered_port ]] || fail "the test server did not start"
}
stop_server() {
  kill -TERM "$server_pid"
  wait_for_exit "$server_pid" 30 "the test server to end after SIGTERM"
  server_pid=""
}
