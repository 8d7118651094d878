#!/usr/bin/env bash
# The list of files the format and include checks read, on a tiny tree: every C and C++ file, committed or not,
# except those in hidden folders and build folders (build/, out/, and any folder CMake configured); and the build's
# glob, run in that tree, compiles none that the list leaves out.
set -euo pipefail
list=$1
targets=$(realpath "$2")
dir=$(mktemp -d)
build=$(mktemp -d)
trap 'rm -rf "$dir" "$build"' EXIT
for file in client/ui/a.cpp client/ui/a.h "tools/odd name/b.hpp" fuzz/c.c common/d.cc build/release/gen.cpp \
  out/e.cpp .cache/f.cpp client/.hidden/g.cpp my-build/CMakeCache.txt my-build/h.cpp tests/build/i.cpp \
  docs/notes.md client/ui/j.cpp.orig client/ui/.scratch/s.cpp client/ui/.k.cpp; do
  mkdir -p "$(dirname "$dir/$file")"
  : >"$dir/$file"
done
passed=0 failed=0
expect() {  # expect <what> <expected> <actual>
  if [[ $3 == "$2" ]]; then
    passed=$((passed + 1))
  else
    printf 'FAIL %s: expected\n%s\ngot\n%s\n' "$1" "$2" "$3"
    failed=$((failed + 1))
  fi
}
listed=$("$list" "$dir" | tr '\0' '\n')
expected=$'client/ui/.k.cpp\nclient/ui/a.cpp\nclient/ui/a.h\ncommon/d.cc\nfuzz/c.c\ntests/build/i.cpp\ntools/odd name/b.hpp'
expect "the list" "$expected" "$listed"

# What a library of client/ would compile: the glob as a folder's CMakeLists.txt runs it, configured in a folder of
# its own.
cat >"$dir/client/CMakeLists.txt" <<SCRIPT
cmake_minimum_required(VERSION 3.25)
project(glob NONE)
set(TAVRI_SYSTEM linux)
include("$targets")
tavri_folder_sources(sources *.cpp)
list(TRANSFORM sources REPLACE "^$dir/" "")
list(SORT sources)
list(JOIN sources "\n" text)
file(WRITE "$build/globbed" "\${text}")
SCRIPT
if output=$(cmake -S "$dir/client" -B "$build" 2>&1); then
  globbed=$(<"$build/globbed")
else
  globbed="configure failed: $output"
fi
expect "the build's glob" "$(grep '^client/.*\.cpp$' <<<"$listed")" "$globbed"
echo "$passed passed, $failed failed"
[[ $failed == 0 ]]
