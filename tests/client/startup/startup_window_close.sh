#!/usr/bin/env bash
# The start-up window on a real X server (Xvfb): it shows the loading picture while a package that takes a while
# unpacks (a screenshot is kept for a person to look at), and the player closing it then (SDL turns SIGTERM into the
# same quit) ends the run with exit code 0, no message and no unpacked files left behind.
# usage: startup_window_close.sh <client> <tavri-pack-assets> <sample install> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/client_window_common.sh" tavri-startup "" "$@"
client=$1 pack=$2 sample=$3 shots=$4
mkdir -p "$shots"

# The sample's data and settings with a few thousand extra files that unpack first, so that unpacking takes a second
# or more and the bar, which counts files, moves while it runs.
mkdir -p "$work/content" "$work/install/maps"
cp -al "$sample/data" "$sample/config" "$work/content/"
mkdir "$work/content/data/Aextra"
head -c $((19000 * 4096)) /dev/urandom | (cd "$work/content/data/Aextra" && split -b 4096 -a 4 - part)
"$pack" "$work/content" "$work/install/Tavri.tca" >/dev/null
cp "$client" "$work/install/"
cp -r "$sample/config" "$work/install/"

start_client "$work/install/$(basename "$client")" "stage=Tavri Classic - Memuat aset" "no unpacking stage"
# Held still while the picture is taken, so that the closing still finds it unpacking.
sleep 0.3
kill -STOP "$client_pid"
xwd -silent -root | convert xwd:- "$shots/startup-window-unpacking.png"
kill -TERM "$client_pid"
kill -CONT "$client_pid"
wait_client "the client to end after closing its start-up window"
[[ $client_rc == 0 ]] || fail "exit code $client_rc after closing: $(cat "$work/out" "$work/err")"
[[ ! -s "$work/err" ]] || fail "a message after closing: $(cat "$work/err")"
if grep -q "Memuat peta" "$work/out"; then fail "the start-up went past unpacking: $(cat "$work/out")"; fi
[[ -z "$(ls -A "$work/tmp")" ]] || fail "left behind: $(ls -A "$work/tmp")"
echo "closed during unpacking: exit 0, nothing left; screenshot in $shots"
