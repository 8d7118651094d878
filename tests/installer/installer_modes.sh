#!/usr/bin/env bash
# The installer's modes as a build pipeline and a player run them, without a screen.
# usage: installer_modes.sh <plain installer> <make-installer>
set -euo pipefail
no_screen=$(cd "$(dirname "$0")/../support" && pwd)/no-screen
source "$(dirname "$0")/e2e_common.sh" "$1" "$2"
export TAVRI_ASSUME_ANSWER=yes
# The off-screen driver loads EGL, whose leaks would fail the sanitizer run; the dummy driver draws the same.
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software

echo "== --install-test extracts byte-identical files, executables 0755, only the test launcher"
expect_rc 0 ./Setup --install-test T
dest="T/Tavri Classic"
cmp client "$dest/Tavri Classic"
cmp patcher "$dest/Tavri Classic Patcher"
cmp pkg "$dest/Tavri.tca"
cmp ver "$dest/Tavri.version"
cmp "$setup_plain" "$dest/Uninstall Tavri Classic"
cmp pkg "$dest/data/client/Xint.dat"
for exe in "Tavri Classic" "Tavri Classic Patcher" "Uninstall Tavri Classic"; do
  [[ $(mode_of "$dest/$exe") == 755 ]] || fail "$exe has mode $(mode_of "$dest/$exe")"
done
[[ $(mode_of "$dest/Tavri.tca") == 644 ]] || fail "Tavri.tca has mode $(mode_of "$dest/Tavri.tca")"
[[ -f "$dest/Tavri Classic.png" ]] || fail "no launcher icon"
validate_launcher "$dest/Tavri Classic test.desktop"
[[ ! -e "$dest/maps" ]] || fail "the test mode made a maps folder"
[[ ! -e "$HOME/.config/tavri-classic" ]] || fail "the test mode wrote an uninstall record"
[[ ! -e "$HOME/Desktop" && ! -e "$HOME/.local/share/applications" ]] || fail "the test mode made launchers"
expect_rc 0 ./Setup --install-test "T/tavri classic"   # already the game's folder: no second level
[[ -f "T/tavri classic/Tavri Classic" ]] || fail "a folder named tavri classic got another level"

echo "== the plain installer: no payload"
expect_rc 3 "$setup_plain" --install-test P
expect_rc 0 "$setup_plain" --ui-smoke-test
expect_rc 0 "$setup_plain" "--folder=/games/--ui-smoke-test/x"
expect_rc 2 env HOME= "$setup_plain" --ui-smoke-test   # no default folder
expect_rc 0 ./Setup --ui-preview preview.bmp
[[ $(stat -c %s preview.bmp) == $((800 * 546 * 4 + 54)) ]] || fail "preview.bmp has $(stat -c %s preview.bmp) bytes"
expect_rc 2 ./Setup --ui-preview "$work/no/such/folder/preview.bmp"

echo "== hostile payloads: exit code 3 and nothing written outside the target"
python3 - "$setup_plain" <<'PY'
import struct, sys
stub = open(sys.argv[1], 'rb').read()
def installer(name, data=b'x', count=1):
    body = b'TVCPAY01' + struct.pack('<II', 1, count) + struct.pack('<HQ', len(name), len(data)) + name + data
    return stub + body + b'TVCEND01' + struct.pack('<QQ', len(stub), len(body))
for i, name in enumerate([b'../evil', b'/tmp/evil', b'a/../../evil', b'C:evil', b'\\evil', b'ok\0/../evil']):
    open('hostile%d' % i, 'wb').write(installer(name))
open('hostile-wrap', 'wb').write(stub + b'TVCEND01' + struct.pack('<QQ', 2**64 - 8, 40))
PY
chmod +x hostile*
before=$(find "$work" -path "$work/H" -prune -o -print | sort | md5sum)
for h in hostile*; do expect_rc 3 "./$h" --install-test H; done
after=$(find "$work" -path "$work/H" -prune -o -print | sort | md5sum)
[[ $before == "$after" ]] || fail "a hostile payload wrote outside its target"
[[ -z $(find H -type f) ]] || fail "a hostile payload wrote inside its target"

echo "== a linked subfolder in the target is refused"
mkdir -p outside "L/Tavri Classic"
ln -s "$work/outside" "L/Tavri Classic/data"
expect_rc 3 ./Setup --install-test L
[[ -z $(ls outside) ]] || fail "extraction wrote through a link"

echo "== uninstall: declined, then confirmed; the worker removes only the folder"
dest="$work/U/Tavri Classic"
expect_rc 0 ./Setup --install-test U
mkdir -p "$dest/maps" "$dest/config" outside/keep
echo keep > outside/keep/file.txt; echo hard > outside/hard.txt
echo beside > "$work/U/beside.txt"
ln -s "$work/outside/keep" "$dest/linked-folder"
ln "$work/outside/hard.txt" "$dest/maps/hard-link"
TAVRI_ASSUME_ANSWER=no expect_rc 0 "$dest/Uninstall Tavri Classic"
[[ -f "$dest/Tavri.tca" ]] || fail "a declined uninstall removed files"
cp "$dest/Uninstall Tavri Classic" "$dest/UNINSTALL TAVRI CLASSIC"
TAVRI_ASSUME_ANSWER=no expect_rc 0 "$dest/UNINSTALL TAVRI CLASSIC" --install-test X   # the name wins
[[ ! -e X ]] || fail "the uninstaller's name did not select the uninstall request"
TAVRI_ASSUME_ANSWER=yes expect_rc 0 "$dest/Uninstall Tavri Classic" --uninstall
wait_until_gone "$dest" 30
for ((i = 0; i < 50; i++)); do [[ -z $(ls "$TMPDIR") ]] && break; sleep 0.1; done
[[ -z $(ls "$TMPDIR") ]] || fail "the worker copy stayed: $(ls "$TMPDIR")"
[[ $(cat outside/keep/file.txt) == keep && $(cat outside/hard.txt) == hard ]] || fail "files outside were touched"
[[ $(cat U/beside.txt) == beside ]] || fail "a file beside the folder was removed"

echo "== an uninstaller moved to another folder refuses to remove it"
expect_rc 0 ./Setup --install-test M
mv "M/Tavri Classic" M/Moved
TAVRI_ASSUME_ANSWER=yes "M/Moved/Uninstall Tavri Classic" --uninstall 2>"$work/moved.log"
for ((i = 0; i < 100; i++)); do grep -q "bukan Tavri Classic" "$work/moved.log" && break; sleep 0.1; done
grep -q "Uninstaller menolak folder yang bukan Tavri Classic" "$work/moved.log" || fail "no refusal: $(cat "$work/moved.log")"
[[ -f M/Moved/Tavri.tca ]] || fail "the moved folder was removed"
expect_rc 4 ./Setup --uninstall-test "$work/M/Moved"
expect_rc 0 ./Setup --uninstall-test "$work/T/Tavri Classic"
[[ ! -e "T/Tavri Classic" ]] || fail "--uninstall-test left the folder"

echo "== no screen and no driver named: the set-up window says so and ends, a box answers on the error stream"
# SDL falls back to drawing off-screen by itself there, where the window would wait unseen.
cleared() { "$no_screen" "$@"; }
expect_rc 1 cleared ./Setup
[[ $(grep -c "^ERROR: " "$work/stderr") == 1 ]] &&
  grep -qF 'ERROR: Jendela installer gagal dibuka: tidak ada layar (SDL memakai driver video "offscreen"' "$work/stderr" ||
  fail "no one line on the missing screen: $(cat "$work/stderr")"
expect_rc 0 ./Setup --install-test N
expect_rc 0 cleared "N/Tavri Classic/Uninstall Tavri Classic"   # "Tidak" by default
grep -qx -- "-> Tidak" "$work/stderr" || fail "the uninstaller's question did not answer on the error stream"
[[ -f "N/Tavri Classic/Tavri.tca" ]] || fail "an unanswered question removed the game"

echo "all installer modes passed"
