#!/usr/bin/env bash
# The start-up window on a real X server (Xvfb): it shows the loading picture while a package that takes a while
# unpacks (a screenshot is kept for a person to look at), and the player closing it then (SDL turns SIGTERM into the
# same quit) ends the run with exit code 0, no message and no unpacked files left behind.
# usage: startup_window_close.sh <client> <tavri-pack-assets> <sample install> <screenshot folder>
set -euo pipefail
if [[ ${1:-} != --inside ]]; then
  for tool in xvfb-run xwd convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
  done
  exec xvfb-run -a -s "-screen 0 1280x800x24" bash "$0" --inside "$@"
fi
shift
client=$1 pack=$2 sample=$3 shots=$4
mkdir -p "$shots"
work=$(mktemp -d /tmp/tavri-startup-XXXXXX)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# The sample's data and settings with a few hundred extra files that unpack first, so that unpacking takes a second
# or more and the bar, which counts files, moves while it runs.
mkdir -p "$work/content" "$work/install/maps" "$work/tmp" "$work/user"
cp -al "$sample/data" "$sample/config" "$work/content/"
mkdir "$work/content/data/Aextra"
head -c $((600 * 131072)) /dev/urandom | (cd "$work/content/data/Aextra" && split -b 131072 -a 4 - part)
"$pack" "$work/content" "$work/install/Tavri.tca" >/dev/null
cp "$client" "$work/install/"
cp -r "$sample/config" "$work/install/"

unset SDL_VIDEODRIVER
export SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy TMPDIR=$work/tmp LOCALAPPDATA=$work/user TAVRI_ASSUME_ANSWER=no
# SDL's X11 layer loads system libraries whose own leaks would fail a sanitizer run.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}${ASAN_OPTIONS:+:}detect_leaks=0"
cd "$work"
"$work/install/$(basename "$client")" >"$work/out" 2>"$work/err" &
pid=$!
for _ in $(seq 1 600); do
  grep -q "stage=Tavri Classic - Memuat aset" "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the client ended early: $(cat "$work/out" "$work/err")"
  sleep 0.05
done
grep -q "stage=Tavri Classic - Memuat aset" "$work/out" || fail "no unpacking stage: $(cat "$work/out" "$work/err")"
# Held still while the picture is taken, so that the closing still finds it unpacking.
sleep 0.3
kill -STOP "$pid"
xwd -silent -root | convert xwd:- "$shots/startup-window-unpacking.png"
kill -TERM "$pid"
kill -CONT "$pid"
set +e
wait "$pid"
rc=$?
set -e
[[ $rc == 0 ]] || fail "exit code $rc after closing: $(cat "$work/out" "$work/err")"
[[ ! -s "$work/err" ]] || fail "a message after closing: $(cat "$work/err")"
if grep -q "Memuat peta" "$work/out"; then fail "the start-up went past unpacking: $(cat "$work/out")"; fi
[[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind: $(ls -A "$work/tmp")"
echo "closed during unpacking: exit 0, nothing left; screenshot in $shots"
