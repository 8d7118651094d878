# Shared by the end-to-end scripts: a private home, a release installer with a stub patcher, and checks.
# usage: source e2e_common.sh <plain installer> <make-installer>
source "$(dirname "${BASH_SOURCE[0]}")/../support/waits.sh"
setup_plain=$1
make_installer=$2
work=$(mktemp -d /tmp/tavri-e2e-XXXXXX)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
export HOME=$work/home TMPDIR=$work/tmp
unset XDG_CONFIG_HOME XDG_DATA_HOME LOCALAPPDATA
mkdir -p "$HOME" "$TMPDIR"
cd "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }
# expect_rc <code> <program> [args...]: runs it with stderr kept in $work/stderr; a run that has not ended within
# two minutes is stopped and fails.
expect_rc() {
  local want=$1; shift
  local rc=0
  timeout 120 "$@" >/dev/null 2>"$work/stderr" || rc=$?
  [[ $rc != 124 ]] || { cat "$work/stderr" >&2; fail "$* had not ended after 120 s"; }
  [[ $rc == "$want" ]] || { cat "$work/stderr" >&2; fail "$* gave exit code $rc, want $want"; }
}
mode_of() { stat -c %a "$1"; }
validate_launcher() {
  command -v desktop-file-validate >/dev/null || return 0
  desktop-file-validate "$1" || fail "desktop-file-validate refused $1"
}
absent() { [[ ! -e $1 && ! -L $1 ]]; }
wait_until_gone() { wait_for "$2" "$1 to be removed" absent "$1"; }  # <path> <seconds>

# The release files: an ELF client, a stub patcher that marks its start, a package and a version file.
printf '#!/bin/sh\necho started > "$PWD/patcher-started"\n' > patcher
cp /bin/true client
head -c 300000 /dev/urandom > pkg
printf '1.0.9\r\n' > ver
"$make_installer" --installer "$setup_plain" --output Setup --client client --patcher patcher --package pkg \
  --version-file ver --add "data/client/Xint.dat=pkg" >/dev/null
