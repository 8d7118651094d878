#!/usr/bin/env bash
# The installer's "Pilih..." button with the desktop's folder chooser (zenity) under Xvfb: a folder picked there
# becomes the install folder, and the install lands in it.
# usage: installer_chooser.sh <plain installer> <make-installer> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$0" "zenity" "$@"
mkdir -p "$HOME/Desktop" "$work/Pilihan Saya"

start_setup_window

# "Pilih..." starts the chooser beside the window, which keeps drawing. The chooser is the desktop's own tool: when
# it comes too late, or does not take the keys or close, the test skips as it does when zenity is missing. The
# installer's own part (starting it, then using the folder it answers) fails instead.
skip() { echo "SKIP: $*"; exit 77; }
chooser_started() { pgrep -x -P "$setup_pid" zenity >/dev/null; }
xdotool mousemove --window "$wid" 696 369 click 1
poll_until 10 chooser_started ||
  fail "waited 10 s for the installer to start the folder chooser: $(cat "$work/window.log")"
title="Pilih folder instalasi Tavri Classic"
chooser=$(find_window "$title" 60) || skip "the desktop's folder chooser (zenity) showed no window within 60 s"
sleep 2
xwd -silent -root | convert xwd:- "$shots/installer-chooser.png"
# Typed into the chooser's location field: the first Return enters the folder, the second picks it.
poll_until 30 focused "$chooser" || skip "the desktop's folder chooser did not take the keyboard focus within 30 s"
xdotool key --window "$chooser" ctrl+l
sleep 0.5
xdotool type --delay 10 "$work/Pilihan Saya/"
sleep 0.5
xdotool key Return
sleep 1
xdotool key Return
chooser_closed() { ! xdotool search --onlyvisible --name "$title" >/dev/null 2>&1; }
poll_until 30 chooser_closed || skip "the desktop's folder chooser did not close within 30 s of its folder's Return"
sleep 1
xwd -silent -id "$wid" | convert xwd:- "$shots/installer-chosen.png"

# Instal: the files land in the chosen folder's "Tavri Classic". A click that arrives while the window is still
# taking the focus back from the closing chooser can be lost, so it is given again until the folder appears.
folder="$work/Pilihan Saya/Tavri Classic"
for ((attempt = 0; attempt < 3; attempt++)); do
  focus_window "$wid" 30 "the installer window, back from the chooser"
  xdotool mousemove --window "$wid" 579 508 click 1
  poll_until 5 test -d "$folder" && break
done
box=$(find_window "Instalasi selesai" 60) ||
  fail "waited 60 s for the completion box: $(cat "$work/window.log"); folders: $(find "$work" -maxdepth 2 -type d)"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove --window "$box" $((WIDTH - 57)) $((HEIGHT - 22)) click 1
sleep 0.5
[[ -f "$folder/Tavri Classic" ]] || fail "nothing installed in the chosen folder: $(find "$work" -maxdepth 3)"
xdotool mousemove --window "$wid" 579 508 click 1
wait_for_exit "$setup_pid" 30 "the installer to end after its Selesai button"
[[ $exit_code == 0 ]] || fail "the installer ended with $exit_code"
echo "the chooser's folder was used; screenshots in $shots"
