#!/usr/bin/env bash
# The client started from an install where no screen answers and nobody named a video driver: SDL falls back to
# drawing off-screen by itself, where a window would wait unseen. A run whose window waits for a person (a player's
# run, a preview without a capture) must say so in one line and end at once with exit code 1.
# usage: no_screen.sh <client> <sample install>
set -euo pipefail
client=$1 sample=$2
work=$(mktemp -d /tmp/tavri-no-screen-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$work/home" "$work/tmp"
cp -al "$sample" "$work/install"
cp "$client" "$work/install/"
program=$work/install/$(basename "$client")
no_screen=$(cd "$(dirname "$0")/../../support" && pwd)/no-screen
run_cleared() {
  local code=0
  (cd "$work/install" && HOME="$work/home" TMPDIR="$work/tmp" "$no_screen" "$program" "$@") \
    >"$work/out" 2>"$work/err" || code=$?
  echo "$code"
}
for arguments in "" "--full-ui-demo --ui-page items"; do
  # shellcheck disable=SC2086
  code=$(run_cleared $arguments)
  [[ $code == 1 ]] || fail "'$arguments' gave exit code $code (124: it waited unseen): $(cat "$work/err")"
  line="ERROR: Jendela startup gagal: tidak ada layar (SDL memakai driver video \"offscreen\""
  [[ $(grep -c '^ERROR: ' "$work/err") == 1 ]] && grep -qF "$line" "$work/err" ||
    fail "'$arguments' did not say why in one line: $(cat "$work/err")"
  echo "'$arguments': $(grep '^ERROR: ' "$work/err")"
done
[[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind: $(ls -A "$work/tmp")"
