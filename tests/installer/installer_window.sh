#!/usr/bin/env bash
# A full install through the window under Xvfb, driven by xdotool, with a screenshot of the finished window, started
# from a terminal whose settings and data folders lie elsewhere (XDG_CONFIG_HOME, XDG_DATA_HOME); then the uninstall
# of what it made, started without them as a file manager starts it; a closed terminal then closes a new window.
# usage: installer_window.sh <plain installer> <make-installer> <screenshot folder>
set -euo pipefail
source "$(dirname "$0")/window_common.sh" "$0" "" "$@"
mkdir -p "$HOME/Desktop"

export XDG_CONFIG_HOME=$HOME/xdgconfig XDG_DATA_HOME=$HOME/xdgdata
record="$XDG_CONFIG_HOME/tavri-classic/uninstall.ini"
launchers=("$HOME/Desktop/Tavri Classic.desktop" "$XDG_DATA_HOME/applications/Tavri Classic.desktop")
start_setup_window
unset XDG_CONFIG_HOME XDG_DATA_HOME
xwd -silent -id "$wid" | convert xwd:- "$shots/installer-start.png"

# Type the folder: click into the field, select its whole text, type a path with a blank over it (and mend its
# last letter). The selection shows as the kit's blue band behind the text.
xdotool mousemove --window "$wid" 340 369 click 1
sleep 0.2
xdotool key ctrl+a
sleep 0.5
xwd -silent -id "$wid" | convert xwd:- "$shots/installer-folder-selected.png"
band=$(convert "$shots/installer-folder-selected.png" -crop 584x30+50+354 +repage -fill white -opaque "#0078D7" \
  -fill black +opaque white -format '%[fx:mean>0.2]' info:)
[[ $band == 1 ]] || fail "Ctrl+A showed no selection in the folder field"
xdotool type --delay 5 "$work/My Gamez"
xdotool key BackSpace
xdotool type "s"
sleep 0.3
xdotool mousemove --window "$wid" 579 508 click 1

folder="$work/My Games/Tavri Classic"
# The completion box is a window of its own: picture it, click its OK button, then picture the installer.
box=$(find_window "Instalasi selesai" 60) ||
  fail "waited 60 s for the completion box: $(cat "$work/window.log")"
sleep 0.5
xwd -silent -root | convert xwd:- "$shots/installer-finished-with-box.png"
eval "$(xdotool getwindowgeometry --shell "$box")"
xdotool mousemove --window "$box" $((WIDTH - 57)) $((HEIGHT - 22)) click 1
sleep 0.5
xwd -silent -id "$wid" | convert xwd:- "$shots/installer-finished.png"
[[ -d "$folder/maps" ]] || fail "no maps folder: $(find "$work" -name maps) $(cat "$work/window.log")"
[[ -f $record ]] || fail "no uninstall record"
grep -q "^DisplayVersion=1.0.9$" "$record" || fail "wrong version in the record"
for launcher in "${launchers[@]}"; do
  [[ -f $launcher ]] || fail "no launcher $launcher"
  validate_launcher "$launcher"
done

# Selesai closes the window and starts the patcher.
xdotool mousemove --window "$wid" 579 508 click 1
wait_for_exit "$setup_pid" 30 "the installer to end after its Selesai button"
[[ $exit_code == 0 ]] || fail "the installer ended with $exit_code"
wait_for 5 "the patcher's start by Selesai" test -f "$folder/patcher-started"

# Uninstall what the window made, without the terminal's folders: "done" once the entries and the record are gone.
TAVRI_ASSUME_ANSWER=yes expect_rc 0 "$folder/Uninstall Tavri Classic" --uninstall
wait_until_gone "$folder" 30
for f in "$record" "${launchers[@]}"; do
  wait_until_gone "$f" 10
done
wait_for 10 "the uninstaller's success box" grep -qF "Tavri Classic berhasil dihapus dari komputer." "$work/stderr"

# A closed terminal (SIGHUP) closes the window as its close button does: exit code 0.
start_setup_window
kill -HUP "$setup_pid"
wait_for_exit "$setup_pid" 30 "the installer window to close after SIGHUP"
[[ $exit_code == 0 ]] || fail "exit code $exit_code after SIGHUP: $(cat "$work/window.log")"
echo "window install and uninstall, and SIGHUP closing the window, passed; screenshots in $shots"
