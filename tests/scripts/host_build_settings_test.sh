#!/usr/bin/env bash
# The cross build's check against the native build whose make-sample-data packs its installer's package: the same
# key (by its bytes, wherever the file lies) and update host pass; another key, the built-in key against a file, or
# another host stop the configure with both values named.
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
head -c 32 /dev/urandom >"$dir/release.key"
cp "$dir/release.key" "$dir/same-bytes.key"
head -c 32 /dev/urandom >"$dir/other.key"
native() {  # native <key file or empty> <update host>: a native build folder's cache
  mkdir -p "$dir/native"
  printf '%s\n' "# a cache as CMake writes it" "TAVRI_ASSET_KEY_FILE:FILEPATH=$1" "TAVRI_UPDATE_HOST:STRING=$2" \
    >"$dir/native/CMakeCache.txt"
}
failures=0
# native key | native host | cross key | cross host | expected: ok, or the words the refusal must hold
while IFS='|' read -r native_key native_host key host expected; do
  native "$native_key" "$native_host"
  code=0
  output=$(cmake "-DHOST_BUILD=$dir/native" "-DASSET_KEY_FILE=$key" "-DUPDATE_HOST=$host" -P "$check" 2>&1) || code=$?
  # CMake wraps a long message; the words are compared on one line.
  output=$(tr -s ' \n' '  ' <<<"$output")
  verdict=ok
  if [[ "$expected" == ok ]]; then
    [[ $code == 0 ]] || verdict="refused: $output"
  else
    [[ $code != 0 ]] || verdict="passed"
    while IFS= read -r -d ';' words; do
      [[ "$output" == *"$words"* ]] || verdict="without \"$words\": $output"
    done <<<"$expected;"
  fi
  if [[ $verdict != ok ]]; then
    echo "FAIL ($native_key|$native_host|$key|$host): $verdict"
    failures=$((failures + 1))
  fi
done <<CASES
|updates.example.org||updates.example.org|ok
$dir/release.key|updates.example.org|$dir/release.key|updates.example.org|ok
$dir/release.key|updates.example.org|$dir/same-bytes.key|updates.example.org|ok
$dir/release.key|updates.example.org|$dir/other.key|updates.example.org|the asset key: $dir/other.key here (TAVRI_ASSET_KEY_FILE), $dir/release.key in $dir/native
$dir/release.key|updates.example.org||updates.example.org|the asset key: the built-in key here (TAVRI_ASSET_KEY_FILE), $dir/release.key in $dir/native
|updates.example.org|$dir/release.key|updates.example.org|the asset key: $dir/release.key here (TAVRI_ASSET_KEY_FILE), the built-in key in $dir/native
$dir/release.key|updates.example.org|$dir/release.key|updates.tavri-classic.invalid|the update host: updates.tavri-classic.invalid here (TAVRI_UPDATE_HOST), updates.example.org in $dir/native
$dir/release.key|updates.example.org||other.example.org|the asset key: the built-in key here;the update host: other.example.org here
CASES
[[ $failures == 0 ]] || exit 1
echo "host build settings: OK"
