#!/usr/bin/env bash
# The list of files the format and include checks read, on a tiny tree: every C and C++ file, committed or not,
# except those in hidden folders and build folders (build/, out/, and any folder CMake configured).
set -euo pipefail
list=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for file in client/ui/a.cpp client/ui/a.h "tools/odd name/b.hpp" fuzz/c.c common/d.cc build/release/gen.cpp \
  out/e.cpp .cache/f.cpp client/.hidden/g.cpp my-build/CMakeCache.txt my-build/h.cpp tests/build/i.cpp \
  docs/notes.md client/ui/j.cpp.orig; do
  mkdir -p "$(dirname "$dir/$file")"
  : >"$dir/$file"
done
expected=$'client/ui/a.cpp\nclient/ui/a.h\ncommon/d.cc\nfuzz/c.c\ntests/build/i.cpp\ntools/odd name/b.hpp'
actual=$("$list" "$dir" | tr '\0' '\n')
if [[ $actual == "$expected" ]]; then
  echo "1 passed, 0 failed"
else
  printf 'FAIL: expected\n%s\ngot\n%s\n' "$expected" "$actual"
  echo "0 passed, 1 failed"
  exit 1
fi
