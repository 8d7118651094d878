#!/usr/bin/env bash
# The installer's modes as a build pipeline and a player run them, without a screen.
# usage: installer_modes.sh <plain installer> <make-installer>
set -euo pipefail
no_screen=$(cd "$(dirname "$0")/../support" && pwd)/no-screen
source "$(dirname "$0")/e2e_common.sh" "$1" "$2"
export TAVRI_ASSUME_ANSWER=yes
# The off-screen driver loads EGL, whose leaks would fail the sanitizer run; the dummy driver draws the same.
export SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software
# says <text>: the error stream of the last expect_rc holds the text.
says() { grep -qF -- "$1" "$work/stderr" || fail "no \"$1\" in: $(cat "$work/stderr")"; }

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

echo "== --install-test needs no version file, keeps the later of two records for one file and takes map cache files"
python3 - <<'PY'
import hashlib, struct
setup = open('Setup', 'rb').read()
offset, size = struct.unpack('<QQ', setup[-16:])
count = struct.unpack('<I', setup[offset + 12:offset + 16])[0]
records, at = [], offset + 16
for _ in range(count):
    name_length, data_length = struct.unpack('<HQ', setup[at:at + 10])
    records.append((setup[at + 10:at + 10 + name_length], setup[at + 10 + name_length:at + 10 + name_length + data_length]))
    at += 10 + name_length + data_length
def write(file, records):
    body = b'TVCPAY01' + struct.pack('<II', 1, len(records))
    for name, data in records:
        body += struct.pack('<HQ', len(name), len(data)) + name + data
    digest = hashlib.sha256(body).digest()
    open(file, 'wb').write(setup[:offset] + body + digest + b'TVCEND02' + struct.pack('<QQ', offset, len(body)))
write('NoVersion', [r for r in records if r[0] != b'Tavri.version'])
write('Repeated', records + [(b'Tavri.tca', b'the later package'), (b'maps/lod1.map', b'map cache')])
PY
chmod +x NoVersion Repeated
expect_rc 0 ./NoVersion --install-test V
[[ -f "V/Tavri Classic/Tavri.tca" && ! -e "V/Tavri Classic/Tavri.version" ]] || fail "no-version install: $(ls "V/Tavri Classic")"
expect_rc 0 ./Repeated --install-test R
[[ $(cat "R/Tavri Classic/Tavri.tca") == "the later package" ]] || fail "the earlier of two records for Tavri.tca stayed"
[[ $(cat "R/Tavri Classic/maps/lod1.map") == "map cache" ]] || fail "the map cache file was not installed"
"$make_installer" --installer "$setup_plain" --output WithMaps --client client --patcher patcher --package pkg \
  --version-file ver --add "maps/lod1.map=pkg" --add "maps/x/lod2.map=ver" >/dev/null
expect_rc 0 ./WithMaps --install-test MC
cmp pkg "MC/Tavri Classic/maps/lod1.map"
cmp ver "MC/Tavri Classic/maps/x/lod2.map"

echo "== a damaged payload is refused before anything is written, and the test mode says why"
python3 - <<'PY'
import struct
setup = open('Setup', 'rb').read()
payload = struct.unpack('<Q', setup[-16:-8])[0]
for name, source in (('client', 'client'), ('package', 'pkg'), ('version', 'ver')):
    data = open(source, 'rb').read()
    at = setup.index(data, payload) + len(data) // 2
    damaged = bytearray(setup)
    damaged[at] ^= 0x20
    open('damaged-' + name, 'wb').write(damaged)
PY
chmod +x damaged-*
for d in damaged-*; do
  expect_rc 3 "./$d" --install-test D
  says "ERROR: Payload installer rusak: SHA-256 tidak cocok. Unduh ulang installer."
  [[ ! -e D ]] || fail "$d made $(find D)"
done

echo "== a folder with the user's own files: asked first, No by default"
mine="$work/F/Tavri Classic"
mkdir -p "$mine/Foto Liburan"
echo photo > "$mine/Foto Liburan/pantai.jpg"
for answer in no ""; do
  TAVRI_ASSUME_ANSWER=$answer expect_rc 3 ./Setup --install-test F
  says "$mine"
  says "Tetap pasang di folder ini?"
  says "ERROR: "
  [[ $(find F -type f) == "F/Tavri Classic/Foto Liburan/pantai.jpg" ]] ||
    fail "a declined install wrote: $(find F -type f)"
done
expect_rc 0 ./Setup --install-test F   # yes
[[ -f "$mine/Tavri.tca" && $(cat "$mine/Foto Liburan/pantai.jpg") == photo ]] || fail "the answer yes did not install"
TAVRI_ASSUME_ANSWER=no expect_rc 0 ./Setup --install-test F   # an earlier install is not asked about
! grep -qF "Tetap pasang" "$work/stderr" || fail "an earlier install was asked about"
mkdir -p "E/Tavri Classic"
TAVRI_ASSUME_ANSWER=no expect_rc 0 ./Setup --install-test E   # nor an empty folder

echo "== an install killed while it unpacked: its leftovers are its own, not another's files"
# zz/big.bin was being written, into zz that the install had made; this payload has no zz.
mkdir -p "K/Tavri Classic/zz"
head -c 100000 /dev/urandom > "K/Tavri Classic/.tavri-extract-0123456789abcdef"
head -c 100000 /dev/urandom > "K/Tavri Classic/zz/.tavri-extract-fedcba9876543210-1"
TAVRI_ASSUME_ANSWER=no expect_rc 0 ./Setup --install-test K
! grep -qF "Tetap pasang" "$work/stderr" || fail "the installer asked about its own leftovers"
[[ -z $(find K -name '.tavri-extract-*') ]] || fail "the leftovers stayed: $(find K -name '.tavri-extract-*')"
[[ ! -e "K/Tavri Classic/zz" ]] || fail "the folder the killed install made stayed"

echo "== the test mode into an earlier install that holds the player's config: passes, the config stays"
mkdir -p "$work/T/Tavri Classic/config"
echo "host=play.example.org" > "$work/T/Tavri Classic/config/server.ini"
expect_rc 0 ./Setup --install-test T
[[ $(cat "$work/T/Tavri Classic/config/server.ini") == host=play.example.org ]] || fail "the player's config changed"
"$make_installer" --installer "$setup_plain" --output WithConfig --client client --patcher patcher --package pkg \
  --version-file ver --add "config/server.ini=ver" >/dev/null
expect_rc 3 ./WithConfig --install-test C
says "ERROR: Payload tidak boleh memuat config: payload installer berisi config/server.ini."
[[ ! -e C ]] || fail "a payload with config was written: $(find C)"

echo "== the plain installer: no payload"
expect_rc 3 "$setup_plain" --install-test P
says "ERROR: Footer payload installer tidak valid."
[[ ! -e P ]] || fail "the plain installer made its target"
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
for h in hostile*; do
  expect_rc 3 "./$h" --install-test H
  says "ERROR: "
done
after=$(find "$work" -path "$work/H" -prune -o -print | sort | md5sum)
[[ $before == "$after" ]] || fail "a hostile payload wrote outside its target"
[[ ! -e H ]] || fail "a hostile payload made its target: $(find H)"

echo "== a linked subfolder in the target, or a target that is a link, is refused as a link"
mkdir -p outside "L/Tavri Classic"
ln -s "$work/outside" "L/Tavri Classic/data"
expect_rc 3 ./Setup --install-test L
says "ERROR: Folder di dalam folder instalasi adalah tautan simbolik:"
says "$work/L/Tavri Classic/data"
says "Installer tidak menulis melalui tautan. Hapus tautan itu (isinya tetap di tempat yang dituju), lalu coba lagi."
mkdir LL
ln -s "$work/outside" "LL/Tavri Classic"
expect_rc 3 ./Setup --install-test LL
says "ERROR: Folder tujuan adalah tautan simbolik:"
says "$work/LL/Tavri Classic"
says "Installer tidak memasang melalui tautan. Pilih folder yang dituju tautan itu atau folder lain, lalu coba lagi."
[[ -z $(ls outside) ]] || fail "extraction wrote through a link"

echo "== over an earlier install, a linked map cache or package is refused before anything is written"
cp /bin/false client2
"$make_installer" --installer "$setup_plain" --output Setup2 --client client2 --patcher patcher --package pkg \
  --version-file ver --add "data/client/Xint.dat=pkg" >/dev/null
for linked in maps Tavri.tca; do
  rm -rf ML outside-linked && mkdir outside-linked
  expect_rc 0 ./Setup --install-test ML
  dest="$work/ML/Tavri Classic"
  rm -rf "${dest:?}/$linked"
  if [[ $linked == maps ]]; then
    ln -s "$work/outside-linked" "$dest/maps"
    heading="Folder di dalam folder instalasi adalah tautan simbolik:"
    advice="Installer tidak menulis melalui tautan. Hapus tautan itu (isinya tetap di tempat yang dituju), lalu coba lagi."
  else
    cp pkg outside-linked/Tavri.tca
    ln -s "$work/outside-linked/Tavri.tca" "$dest/Tavri.tca"
    heading="File di dalam folder instalasi adalah tautan simbolik:"
    advice="Installer tidak menulis melalui tautan. Hapus tautan itu (file yang dituju tidak berubah), lalu coba lagi."
  fi
  expect_rc 3 ./Setup2 --install-test ML
  says "ERROR: $heading"
  says "$dest/$linked"
  says "$advice"
  cmp client "$dest/Tavri Classic" || fail "the client was replaced before the link in the way ($linked) was told"
  [[ $(ls outside-linked) == "$( [[ $linked == maps ]] || echo Tavri.tca)" ]] || fail "something was written through $linked"
done

echo "== uninstall: declined, then confirmed; the worker removes only the folder, and nothing of the user's in TMPDIR"
dest="$work/U/Tavri Classic"
echo "the user's notes" > "$TMPDIR/tavri-uninstall-notes.txt"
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
only_notes() { [[ $(ls "$TMPDIR") == tavri-uninstall-notes.txt ]]; }
poll_until 5 only_notes || fail "the temporary folder still holds after 5 s: $(ls "$TMPDIR")"
[[ $(cat "$TMPDIR/tavri-uninstall-notes.txt") == "the user's notes" ]] || fail "the user's notes changed"
rm "$TMPDIR/tavri-uninstall-notes.txt"
[[ $(cat outside/keep/file.txt) == keep && $(cat outside/hard.txt) == hard ]] || fail "files outside were touched"
[[ $(cat U/beside.txt) == beside ]] || fail "a file beside the folder was removed"

echo "== a closed terminal (SIGHUP) does not stop the uninstall worker half-way"
dest="$work/W/Tavri Classic"
expect_rc 0 ./Setup --install-test W
sleep 60 &
first=$!
"$dest/Uninstall Tavri Classic" --uninstall-worker "$dest" "$first" 2>"$work/worker.log" &
worker=$!
sleep 0.5
kill -HUP "$worker"
sleep 0.2
kill "$first"
wait_for_exit "$worker" 60 "the uninstall worker to end after SIGHUP"
[[ $exit_code == 0 ]] || fail "the worker ended with $exit_code after SIGHUP: $(cat "$work/worker.log")"
[[ ! -e $dest ]] || fail "the worker left the folder: $(ls -A "$dest")"

echo "== uninstalling with the temporary folder mounted noexec: the worker needs no copy there"
dest="$work/X/Tavri Classic"
expect_rc 0 ./Setup --install-test X
mkdir -p "$work/noexec-tmp"
set +e
TMPDIR=$work/noexec-tmp timeout 120 unshare --mount --propagation private bash -c '
  mount -t tmpfs -o noexec,size=64m tmpfs "$TMPDIR" 2>/dev/null || exit 77
  TAVRI_ASSUME_ANSWER=yes "$1/Uninstall Tavri Classic" 2>"$2/noexec.log" || exit 1
  for ((i = 0; i < 300; i++)); do [[ -e $1 ]] || exit 0; sleep 0.1; done
  exit 1' noexec "$dest" "$work" 2>/dev/null
rc=$?
set -e
if [[ $rc == 77 || ( $rc == 1 && ! -s "$work/noexec.log" && -e $dest ) ]]; then
  echo "   (skipped: no private mount namespace here)"
else
  [[ $rc == 0 && ! -e $dest ]] ||
    fail "uninstalling with a noexec TMPDIR (exit code $rc, 124 after 120 s): $(cat "$work/noexec.log")"
fi

# can_run_as_nobody: whether this run may start a program as the user nobody (root, with setpriv).
can_run_as_nobody() { [[ $(id -u) == 0 ]] && command -v setpriv >/dev/null; }

# uninstall_as_nobody <folder> <log>: the folder's uninstaller run as the user nobody (its home and temporary folder
# under $work/nobody), answered Ya, its boxes in the log.
uninstall_as_nobody() {
  chmod 755 "$work"
  mkdir -p "$work/nobody/home" "$work/nobody/tmp"
  chown -R nobody "$work/nobody"
  timeout 120 setpriv --reuid nobody --regid nogroup --clear-groups env HOME="$work/nobody/home" \
    TMPDIR="$work/nobody/tmp" TAVRI_ASSUME_ANSWER=yes "$1/Uninstall Tavri Classic" 2>"$2" ||
    fail "the uninstaller run as nobody ended with $? (124 after 120 s): $(cat "$2")"
}

echo "== an install folder of the user's in a folder an admin made: all in it goes, and the box says why it stays"
if ! can_run_as_nobody; then
  echo "   (skipped: needs root and setpriv to run the uninstaller as another user)"
else
  expect_rc 0 ./Setup --install-test Admin
  dest="$work/Admin/Tavri Classic"
  chown -R nobody "$dest"
  uninstall_as_nobody "$dest" "$work/admin.log"
  poll_until 10 grep -q "di atasnya" "$work/admin.log" ||
    fail "waited 10 s for the uninstall worker's box on the folder that stays: $(cat "$work/admin.log")"
  box="Tavri Classic Uninstaller: Tavri Classic berhasil dihapus dari komputer.

Folder instalasi yang sudah kosong tetap ada karena folder di atasnya tidak dapat ditulis:
$dest

Folder kosong itu dapat dihapus oleh pemilik folder di atasnya."
  [[ $(cat "$work/admin.log") == *"$box"* ]] || fail "no such box: $(cat "$work/admin.log")"
  [[ -d $dest && -z $(ls -A "$dest") ]] || fail "the folder is not empty: $(ls -A "$dest")"
fi

echo "== the uninstall worker runs from no file of the folder and loads no library from it"
# worker_of <folder>: the process id of the uninstall worker removing that folder, none when there is none.
worker_of() {
  local p args
  for p in /proc/[0-9]*; do
    mapfile -d '' -t args 2>/dev/null <"$p/cmdline" || continue
    [[ ${args[1]:-} == --uninstall-worker && ${args[2]:-} == "$1" ]] && { echo "${p#/proc/}"; return 0; }
  done
  return 1
}
dest="$work/Hold/Tavri Classic"
expect_rc 0 ./Setup --install-test Hold
# A patcher at work (its lock held here) keeps the worker waiting: a look at what it runs from and has mapped.
exec {patcher_lock}>"$dest/.patcher.lock"
flock -x "$patcher_lock"
TAVRI_ASSUME_ANSWER=yes expect_rc 0 "$dest/Uninstall Tavri Classic" {patcher_lock}>&-  # the lock is not passed on
has_worker() { worker_of "$1" >/dev/null; }
wait_for 10 "the uninstall worker to start" has_worker "$dest"
worker=$(worker_of "$dest")
held=$( { readlink "/proc/$worker/exe"; awk '{ print $6 }' "/proc/$worker/maps"; } | grep -F -- "$dest/" || true)
exec {patcher_lock}>&-
[[ -z $held ]] || fail "the uninstall worker holds files of the folder it removes: $held"
wait_until_gone "$dest" 30

echo "== an empty or cut library beside the uninstaller (a name an update writes) does not stop it"
dest="$work/Lib/Tavri Classic"
expect_rc 0 ./Setup --install-test Lib
: >"$dest/libSDL2-2.0.so.0"
freetype=$(ldd "$setup_plain" | awk '$1 == "libfreetype.so.6" { print $3 }')
[[ -f $freetype ]] || fail "the installer links no libfreetype.so.6: $(ldd "$setup_plain")"
head -c 100000 "$freetype" >"$dest/libfreetype.so.6"
TAVRI_ASSUME_ANSWER=no expect_rc 0 "$dest/Uninstall Tavri Classic"
TAVRI_ASSUME_ANSWER=yes expect_rc 0 "$dest/Uninstall Tavri Classic"
wait_until_gone "$dest" 30

echo "== a file of root's in the folder (a client run with sudo) is named with its path and why; no game is blamed"
if ! can_run_as_nobody; then
  echo "   (skipped: needs root and setpriv to run the uninstaller as another user)"
else
  expect_rc 0 ./Setup --install-test Sudo
  dest="$work/Sudo/Tavri Classic"
  chown -R nobody "$work/Sudo"
  mkdir "$dest/logs"
  echo "slow frames" >"$dest/logs/performance.log"  # root's, folder and file, as the client run with sudo left them
  uninstall_as_nobody "$dest" "$work/sudo.log"
  poll_until 10 grep -q "Atasi hal itu" "$work/sudo.log" ||
    fail "waited 10 s for the uninstall worker's box on the file that stays: $(cat "$work/sudo.log")"
  box="Tavri Classic Uninstaller: Tavri Classic belum terhapus seluruhnya.

Isi folder instalasi tidak dapat dihapus: tidak ada izin untuk menghapusnya.
$dest/logs/performance.log

Uninstaller tetap ada agar penghapusan dapat diselesaikan:
$dest/Uninstall Tavri Classic

Atasi hal itu, lalu jalankan uninstaller lagi."
  [[ $(cat "$work/sudo.log") == *"$box"* ]] || fail "no such box: $(cat "$work/sudo.log")"
  [[ $(ls -A "$dest") == *"Uninstall Tavri Classic"* && -f "$dest/logs/performance.log" ]] ||
    fail "what finishes the job did not stay: $(ls -A "$dest")"
  [[ ! -e "$dest/Tavri.tca" ]] || fail "the rest of the folder stayed: $(ls -A "$dest")"
  rm -r "$dest/logs"
  uninstall_as_nobody "$dest" "$work/sudo.log"
  wait_until_gone "$dest" 30
fi

echo "== on a file system in user space (fuse2fs) the folder goes; a file a program holds there is named, not the game"
if ! command -v fuse2fs >/dev/null || ! command -v mkfs.ext4 >/dev/null || [[ ! -c /dev/fuse ]] ||
   ! unshare --mount --propagation private true 2>/dev/null; then
  echo "   (skipped: needs fuse2fs, mkfs.ext4, /dev/fuse and a private mount namespace)"
else
  truncate -s 64M fuse.img
  mkfs.ext4 -q -F fuse.img
  mkdir fuse
  cat >fuse.sh <<'INNER'
# In a mount namespace of its own: the file system goes with it, whatever happens here.
set -euo pipefail
holder=
cleanup() { [[ -n $holder ]] && kill "$holder" 2>/dev/null; umount fuse 2>/dev/null || true; }
trap cleanup EXIT
trap 'exit 1' TERM INT
fuse2fs fuse.img fuse -o fakeroot >/dev/null 2>&1 || exit 77
[[ $(findmnt -n -o FSTYPE "$PWD/fuse") == fuse* ]] || exit 77
dest=$PWD/fuse/Tavri\ Classic
fail() { echo "FAIL: $*" >&2; exit 1; }
gone() { for ((i = 0; i < 300; i++)); do [[ -e $dest ]] || return 0; sleep 0.1; done; return 1; }
# uninstall <log>: the uninstaller with Ya, its boxes in the log.
uninstall() {
  TAVRI_ASSUME_ANSWER=yes timeout 120 "$dest/Uninstall Tavri Classic" 2>"$1" || fail "the uninstaller ended with $?"
}
./Setup --install-test fuse 2>fuse-install.log || fail "install-test on fuse2fs: $(cat fuse-install.log)"
uninstall fuse-first.log
gone || fail "the folder on fuse2fs stayed: $(ls -A "$dest"); $(cat fuse-first.log)"
grep -qF "Tavri Classic berhasil dihapus dari komputer." fuse-first.log || fail "no success: $(cat fuse-first.log)"

./Setup --install-test fuse 2>fuse-install.log || fail "install-test on fuse2fs: $(cat fuse-install.log)"
mkdir "$dest/logs"
echo "slow frames" >"$dest/logs/performance.log"
sleep 600 3<"$dest/logs/performance.log" &
holder=$!
uninstall fuse-held.log
for ((i = 0; i < 300; i++)); do grep -q "Atasi hal itu" fuse-held.log && break; sleep 0.1; done
grep -qF "Isi folder instalasi tidak dapat dihapus: sedang dipakai oleh program lain atau oleh sistem.
$dest/logs/.fuse_hidden" fuse-held.log || fail "the held file was not named: $(cat fuse-held.log)"
! grep -qF "Tutup Tavri Classic" fuse-held.log || fail "the game was blamed: $(cat fuse-held.log)"
[[ -f "$dest/Uninstall Tavri Classic" ]] || fail "the uninstaller went: $(ls -A "$dest")"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=
uninstall fuse-again.log
gone || fail "the folder on fuse2fs stayed once the file was let go: $(ls -A "$dest"); $(cat fuse-again.log)"
INNER
  set +e
  timeout 240 unshare --mount --propagation private bash fuse.sh
  rc=$?
  set -e
  if [[ $rc == 77 ]]; then
    echo "   (skipped: no FUSE mount in a private mount namespace here)"
  else
    [[ $rc == 0 ]] || fail "the uninstall on fuse2fs (exit code $rc, 124 after 240 s)"
  fi
fi

echo "== an uninstaller moved to another folder refuses to remove it"
expect_rc 0 ./Setup --install-test M
mv "M/Tavri Classic" M/Moved
TAVRI_ASSUME_ANSWER=yes timeout 120 "M/Moved/Uninstall Tavri Classic" --uninstall 2>"$work/moved.log" ||
  fail "the moved uninstaller ended with $? (124 after 120 s): $(cat "$work/moved.log")"
poll_until 10 grep -q "Uninstaller menolak folder yang bukan Tavri Classic" "$work/moved.log" ||
  fail "waited 10 s for the uninstall worker's refusal of the moved folder: $(cat "$work/moved.log")"
[[ -f M/Moved/Tavri.tca ]] || fail "the moved folder was removed"
expect_rc 4 ./Setup --uninstall-test "$work/M/Moved"
expect_rc 0 ./Setup --uninstall-test "$work/T/Tavri Classic"
[[ ! -e "T/Tavri Classic" ]] || fail "--uninstall-test left the folder"

echo "== no screen and no driver named: the set-up window says so and ends, a box answers on the error stream"
# SDL falls back to drawing off-screen by itself there, where the window would wait unseen.
expect_rc 1 "$no_screen" ./Setup
[[ $(grep -c "^ERROR: " "$work/stderr") == 1 ]] &&
  grep -qF 'ERROR: Jendela installer gagal dibuka: tidak ada layar (SDL memakai driver video "offscreen"' "$work/stderr" ||
  fail "no one line on the missing screen: $(cat "$work/stderr")"
expect_rc 0 ./Setup --install-test N
expect_rc 0 "$no_screen" "N/Tavri Classic/Uninstall Tavri Classic"   # "Tidak" by default
grep -qx -- "-> Tidak" "$work/stderr" || fail "the uninstaller's question did not answer on the error stream"
[[ -f "N/Tavri Classic/Tavri.tca" ]] || fail "an unanswered question removed the game"

echo "== make-installer names the files by the installer's system, refuses the other system's programs, a file named twice and a file named maps"
printf 'MZ stand-in for a Windows installer' > setup.exe
printf 'MZ stand-in for a Windows program' > program.exe
"$make_installer" --installer setup.exe --output Setup.exe --client program.exe --patcher program.exe \
  --package pkg --version-file ver --add SDL2.dll=program.exe --add "data/client/Xint.dat=pkg" >"$work/stdout"
grep -qx "make-installer: Setup.exe with 8 files for Windows" "$work/stdout" ||
  fail "make-installer said: $(cat "$work/stdout")"
names=$(python3 - Setup.exe <<'PY'
import struct, sys
d = open(sys.argv[1], 'rb').read()
offset = struct.unpack('<Q', d[-16:-8])[0]
count = struct.unpack('<I', d[offset + 12:offset + 16])[0]
at = offset + 16
for _ in range(count):
    name_length, data_length = struct.unpack('<HQ', d[at:at + 10])
    print(d[at + 10:at + 10 + name_length].decode())
    at += 10 + name_length + data_length
PY
)
want=("Tavri Classic.exe" "Tavri Classic Patcher.exe" Tavri.tca Tavri.version "Uninstall Tavri Classic.exe"
      "Tavri Classic.png" SDL2.dll data/client/Xint.dat)
[[ $names == "$(printf '%s\n' "${want[@]}")" ]] || fail "a Windows installer's payload names: $names"
# <installer>|<client>|<added file>: each mixes the two systems, gives no program at all, or adds a file under a name
# the payload already has (the later record would replace the earlier one at install: a Windows folder does not tell
# letter cases apart).
while IFS='|' read -r installer client add; do
  set +e
  "$make_installer" --installer "$installer" --output Mixed --client "$client" --patcher patcher --package pkg \
    --version-file ver ${add:+--add "$add"} >/dev/null 2>"$work/stderr"
  rc=$?
  set -e
  [[ $rc == 1 ]] || fail "make-installer took $installer, $client, $add (exit code $rc)"
  says "make-installer: "
  [[ ! -e Mixed ]] || fail "make-installer wrote a mixed installer"
done <<CASES
setup.exe|client|
setup.exe|program.exe|libz.so.1=client
setup.exe|program.exe|libSDL2-2.0.so.0=pkg
$setup_plain|program.exe|
$setup_plain|client|SDL2.dll=program.exe
$setup_plain|client|sdl2_mixer.DLL=pkg
ver|client|
$setup_plain|client|Tavri.tca=pkg
$setup_plain|client|./Tavri.version=ver
setup.exe|program.exe|TAVRI CLASSIC.PNG=pkg
$setup_plain|client|maps=pkg
setup.exe|program.exe|MAPS=pkg
$setup_plain|client|Tavri.tca/x=pkg
$setup_plain|client|Uninstall Tavri Classic/x=pkg
CASES

echo "all installer modes passed"
