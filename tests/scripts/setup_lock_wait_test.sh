#!/usr/bin/env bash
# scripts/setup beside another package run that holds the package manager's lock, with stand-ins for apt-get and
# dpkg-query first in PATH (one package missing; apt-get answers as it does while the lock is held, for as many tries
# as a case says): setup says once which lock and which process hold it, tries again until the lock is free and goes
# on; a lock still held after TAVRI_APT_LOCK_WAIT seconds ends it with a line naming both; any other failure of
# apt-get ends it at once with apt-get's own message. The machine's packages are never touched.
# usage: setup_lock_wait_test.sh <scripts/setup>
set -euo pipefail
setup=$1
# Without root, setup runs apt-get through sudo, whose own PATH would reach the real one.
[[ $(id -u) == 0 ]] || { echo "SKIP: needs root"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir "$dir/bin"
cat >"$dir/bin/dpkg-query" <<'STANDIN'
#!/bin/sh
[ "$3" = x11-apps ] && exit 1
printf 'install ok installed'
STANDIN
cat >"$dir/bin/apt-get" <<'STANDIN'
#!/bin/bash
tries=$(($(cat "$STANDIN_DIR/tries" 2>/dev/null || echo 0) + 1))
echo "$tries" >"$STANDIN_DIR/tries"
if [[ $STANDIN_ANSWER == missing ]]; then
  echo "E: Unable to locate package x11-apps" >&2
  exit 100
fi
if ((tries <= STANDIN_LOCKED)); then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  echo "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?" >&2
  exit 100
fi
echo "apt-get $*" >>"$STANDIN_DIR/ran"
STANDIN
chmod +x "$dir/bin/dpkg-query" "$dir/bin/apt-get"

# run <tries held> <answer> <seconds to wait>: setup's exit code, its output in $dir/out.
run() {
  rm -f "$dir/tries" "$dir/ran"
  local code=0
  PATH=$dir/bin:$PATH STANDIN_DIR=$dir STANDIN_LOCKED=$1 STANDIN_ANSWER=$2 TAVRI_APT_LOCK_WAIT=$3 "$setup" \
    >"$dir/out" 2>&1 || code=$?
  echo "$code"
}
says() { grep -qF -- "$1" "$dir/out" || fail "no \"$1\" in: $(cat "$dir/out")"; }
holder="its lock /var/lib/dpkg/lock-frontend is held by process 4242 (unattended-upgr)"

# Held for two tries: waited for, then the update and the install go on.
[[ $(run 2 lock 600) == 0 ]] || fail "setup failed beside a lock that was freed: $(cat "$dir/out")"
says "[setup] waiting for the package manager: $holder (at most 600 s)"
says "[setup] the package manager's lock is free; going on"
[[ $(grep -c "waiting for the package manager" "$dir/out") == 1 ]] || fail "the wait was told more than once"
[[ $(cat "$dir/ran") == $'apt-get update -qq\napt-get install -y -qq --no-install-recommends x11-apps' ]] ||
  fail "apt-get ran: $(cat "$dir/ran")"

# Held past the bound: a failure that names the lock and its holder, and no install.
[[ $(run 1000 lock 1) == 1 ]] || fail "setup did not fail beside a lock held past its bound: $(cat "$dir/out")"
says "is still held by process 4242 (unattended-upgr). Let that run finish, then run scripts/setup again"
[[ ! -e $dir/ran ]] || fail "apt-get went on: $(cat "$dir/ran")"

# Another failure: told at once, not tried again.
[[ $(run 0 missing 600) != 0 ]] || fail "setup passed over apt-get's failure"
says "E: Unable to locate package x11-apps"
[[ $(cat "$dir/tries") == 1 ]] || fail "apt-get was tried $(cat "$dir/tries") times after a failure that is not the lock"
echo "a held lock is waited for and told, one held past the bound fails naming it, another failure ends at once"
