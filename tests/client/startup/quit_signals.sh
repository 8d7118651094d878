#!/usr/bin/env bash
# The client in a headless run ends with its clean-up whatever signal asks it to end: SIGHUP (its terminal closed),
# SIGQUIT, SIGTERM and SIGINT each end it with exit code 0, the unpacked asset folder and its lock removed and the
# window sizes saved. A connection that is never answered, at the start-up's own login and after the login server's
# redirect, holds the run only until the first signal: a signal every two seconds would otherwise keep it waiting. A
# FIFO where it writes a file never holds it.
# usage: quit_signals.sh <client> <test server> <sample install>
set -euo pipefail
source "$(dirname "$0")/server_run_common.sh" tavri-quit-signals "$@"
export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy SDL_RENDER_DRIVER=software TAVRI_ASSUME_ANSWER=no
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
cd "$work"

# start_client <line pattern> <arguments...>: a run with its own temporary and user folders, returned once its output
# has a line matching the pattern.
start_client() {
  local pattern=$1
  shift
  rm -rf "$work/tmp" "$work/user"
  mkdir -p "$work/tmp" "$work/user"
  # The last run's output goes first: the new run's redirection may come after the first look.
  rm -f "$work/out" "$work/err"
  TMPDIR=$work/tmp LOCALAPPDATA=$work/user "$program" "$@" >"$work/out" 2>"$work/err" &
  client_pid=$!
  line_or_end() { grep -q -- "$pattern" "$work/out" 2>/dev/null || ended "$client_pid"; }
  wait_for 60 "the client's line '$pattern'" line_or_end
  grep -q -- "$pattern" "$work/out" || fail "the client ended early"
}

# end_client <signal>: sends the signal, again every two seconds while the client runs (ten at most); fails unless
# it ended before the last, with exit code 0 and nothing left in its temporary folder.
end_client() {
  local signal=$1 sent=0
  while kill -0 "$client_pid" 2>/dev/null && ((sent < 10)); do
    kill "-$signal" "$client_pid" 2>/dev/null || true
    sent=$((sent + 1))
    poll_until 2 ended "$client_pid" || true
  done
  ended "$client_pid" || fail "SIG$signal sent $sent times did not end the client"
  local rc=0
  wait "$client_pid" || rc=$?
  client_pid=""
  [[ $rc == 0 ]] || fail "exit code $rc after SIG$signal"
  [[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind after SIG$signal: $(ls -A "$work/tmp")"
  echo "SIG$signal: ended after $sent signal(s)"
}

# On the login pages: every signal that asks to end is a quit, with the end-of-run writes.
for signal in HUP QUIT TERM INT; do
  start_client "^\[Render\] backend="
  sleep 0.3
  end_client "$signal"
  [[ -f $work/user/TavriClassic/window-last.ini ]] || fail "no window-last.ini after SIG$signal"
done

# A FIFO at the name of a file the client writes holds nothing up: the movement trace (its name carries the process
# id, which bash keeps through exec) cannot be made there, and the start ends by itself with that error and its
# clean-up instead of waiting for a reader, where no signal would end it. The FIFO at the slow-frame log stays as it is.
rm -rf "$work/tmp" "$work/user"
mkdir -p "$work/tmp" "$work/user" "$work/install/logs"
rm -f "$work/install/logs/performance.log"
mkfifo "$work/install/logs/performance.log"
TMPDIR=$work/tmp LOCALAPPDATA=$work/user bash -c 'mkfifo "$1-$$.csv" && exec "$2" --movement-trace "$1.csv"' \
  fifo-run "$work/trace" "$program" >"$work/out" 2>"$work/err" &
client_pid=$!
if ! poll_until 30 ended "$client_pid"; then
  end_client TERM
  fail "the client waited at the movement trace's FIFO (still running after 30 s)"
fi
rc=0
wait "$client_pid" || rc=$?
client_pid=""
[[ $rc == 1 ]] || fail "exit code $rc with a FIFO at the movement trace"
grep -q "^ERROR: Log debug gerak tidak dapat dibuat: $work/trace-[0-9]*\.csv$" "$work/err" || fail "the trace's FIFO was not said"
[[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind after the refused trace: $(ls -A "$work/tmp")"
[[ -p $work/install/logs/performance.log ]] || fail "the FIFO at the slow-frame log was replaced"
rm -f "$work"/trace-*.csv "$work/install/logs/performance.log"
echo "a FIFO at the movement trace ends the start with its clean-up: OK"

# The test server, whose login server redirects to its port that never answers.
printf '[login]\nredirect_port = unanswered\n' >"$work/redirect.script"
start_server --script "$work/redirect.script"

# The start-up's own login to an address that never answers.
start_client "^\[Render\] backend=" --server 127.0.0.1 --port "$unanswered_port" --username ana --password rahasia1 \
  --movement-debug
sleep 1
end_client TERM

# The redirect to an address that never answers.
start_client "^\[Render\] backend=" --server 127.0.0.1 --port "$login_port" --username ana --password rahasia1 \
  --movement-debug
poll_until 10 grep -q "send 0x03 redirect to 127.0.0.1:$unanswered_port" "$work/server.log" ||
  fail "no redirect to the unanswered port within 10 s"
sleep 1
end_client HUP
grep -q "^\[Network\] Koneksi ke 127.0.0.1:$unanswered_port dibatalkan\.$" "$work/out" || fail "the abandoned redirect was not said"
echo "SIGHUP, SIGQUIT, SIGTERM and SIGINT end the client with its clean-up, also while it connects: OK"
