#!/usr/bin/env bash
# A mirror in the one-line form and another in deb822 (with an inline key and a disabled stanza), beside another
# vendor's archive and an existing deb-src line: only this release's binary entries come back, as deb-src, with
# their mirrors, components, architectures and keys.
set -euo pipefail
tool=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/sources.list" <<'LIST'
# the mirror of this site
deb [arch=amd64 signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://mirror.example.net/debian bookworm main contrib # note
deb http://mirror.example.net/debian-security bookworm-security main
deb-src http://old.example.net/debian bookworm main
deb https://packages.example.com/apt cloud-sdk-bookworm main
LIST
cat >"$dir/more.sources" <<'SOURCES'
Types: deb
URIs: http://m2.example.org/debian
Suites: bookworm bookworm-updates trixie
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 key
 -----END PGP PUBLIC KEY BLOCK-----

Types: deb
URIs: http://disabled.example.org/debian
Suites: bookworm
Components: main
Enabled: no

# another vendor
Types: deb
URIs: https://vendor.example.com/node
Suites: nodistro
Components: main
SOURCES
cat >"$dir/expected" <<'EXPECTED'
Types: deb-src
URIs: http://mirror.example.net/debian
Suites: bookworm
Components: main contrib
Architectures: amd64
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://mirror.example.net/debian-security
Suites: bookworm-security
Components: main

Types: deb-src
URIs: http://m2.example.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 key
 -----END PGP PUBLIC KEY BLOCK-----

EXPECTED
"$tool" bookworm "$dir/sources.list" "$dir/more.sources" >"$dir/actual"
diff -u "$dir/expected" "$dir/actual"
# Another release finds nothing and prints nothing.
[[ -z "$("$tool" trixie "$dir/sources.list")" ]]
echo "debian-source-entries: OK"
