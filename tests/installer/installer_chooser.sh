#!/usr/bin/env bash
# The installer's "Pilih..." button with the desktop's folder chooser (zenity) under Xvfb: a folder picked there
# becomes the install folder, and the install lands in it.
# usage: installer_chooser.sh <plain installer> <make-installer> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$0" "zenity" "$@"
mkdir -p "$HOME/Desktop" "$work/Pilihan Saya"

start_setup_window

# "Pilih..." starts the chooser beside the window, which keeps drawing.
xdotool mousemove --window "$wid" 696 369 click 1
chooser=$(find_window "Pilih folder instalasi Tavri Classic") ||
  fail "the folder chooser did not appear: $(cat "$work/window.log")"
sleep 2
xwd -silent -root | convert xwd:- "$shots/installer-chooser.png"
# Typed into the chooser's location field: the first Return enters the folder, the second picks it.
xdotool windowfocus --sync "$chooser" || true
xdotool key --window "$chooser" ctrl+l
sleep 0.5
xdotool type --delay 10 "$work/Pilihan Saya/"
sleep 0.5
xdotool key Return
sleep 1
xdotool key Return
for ((i = 0; i < 100; i++)); do
  xdotool search --onlyvisible --name "Pilih folder instalasi Tavri Classic" >/dev/null 2>&1 || break
  sleep 0.1
done
sleep 1
xwd -silent -id "$wid" | convert xwd:- "$shots/installer-chosen.png"

# Instal: the files land in the chosen folder's "Tavri Classic". A click that arrives while the window is still
# taking the focus back from the closing chooser can be lost, so it is given again until the folder appears.
folder="$work/Pilihan Saya/Tavri Classic"
for ((attempt = 0; attempt < 3; attempt++)); do
  xdotool windowfocus --sync "$wid" || true
  xdotool mousemove --window "$wid" 579 508 click 1
  for ((i = 0; i < 50; i++)); do
    [[ -d "$folder" ]] && break 2
    sleep 0.1
  done
done
box=$(find_window "Instalasi selesai") ||
  fail "no completion box: $(cat "$work/window.log"); folders: $(find "$work" -maxdepth 2 -type d)"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove --window "$box" $((WIDTH - 57)) $((HEIGHT - 22)) click 1
sleep 0.5
[[ -f "$folder/Tavri Classic" ]] || fail "nothing installed in the chosen folder: $(find "$work" -maxdepth 3)"
xdotool mousemove --window "$wid" 579 508 click 1
wait "$setup_pid" || fail "the installer ended with $?"
echo "the chooser's folder was used; screenshots in $shots"
