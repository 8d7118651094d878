#!/usr/bin/env bash
# The include check on tiny trees: each case writes a few files, each an include list, and expects the check to
# pass or to print a line holding the given words. A header written <path> is included in angle brackets.
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cases=0 failures=0
# case | files as path:included-header-without-.h,... separated by blanks | expected: ok, or words of the fault
while IFS='|' read -r name files expected; do
  cases=$((cases + 1))
  rm -rf "${dir:?}"/*
  mkdir -p "$dir/client/data" "$dir/client/ui" "$dir/client/shell"
  echo 'tavri_library(tavri_client_data DEPS tavri_common)' >"$dir/client/data/CMakeLists.txt"
  echo 'tavri_library(tavri_client_ui DEPS tavri_client_data)' >"$dir/client/ui/CMakeLists.txt"
  echo 'tavri_library(tavri_client_shell DEPS tavri_client_ui)' >"$dir/client/shell/CMakeLists.txt"
  for file in $files; do
    path=$dir/${file%%:*}
    mkdir -p "$(dirname "$path")"
    : >"$path"
    if [[ $file == *:* ]]; then
      IFS=',' read -ra stems <<<"${file#*:}"
      for stem in "${stems[@]}"; do
        if [[ $stem == '<'* ]]; then echo "#include $stem.h>"; else echo "#include \"$stem.h\""; fi >>"$path"
      done
    fi
  done
  code=0
  output=$("$check" "$dir" 2>&1) || code=$?
  if [[ $expected == ok ]]; then
    [[ $code == 0 ]] && continue
  elif [[ $code == 1 && $output == *"$expected"* ]]; then
    continue
  fi
  echo "FAIL $name: expected $expected, got ($code) $output"
  failures=$((failures + 1))
done <<'CASES'
down the order passes|client/data/world/view.h:client/data/sprites/bank client/data/sprites/bank.h|ok
up the order fails|client/data/sprites/bank.cpp:client/data/world/view client/data/world/view.h|data/world lies above data/sprites
the run's record is shared|client/shell/settings/file.cpp:client/shell/startup/client_run client/shell/startup/client_run.h|ok
up to another startup header fails|client/shell/settings/file.cpp:client/shell/startup/window_setup client/shell/startup/window_setup.h|shell/startup lies above shell/settings
above the library fails|client/data/maps/grid.cpp:client/ui/state/rec client/ui/state/rec.h|above its library
a sub-folder out of the order fails|client/data/props/prop.h|has no place in client/data's order
two files in a circle fail|client/ui/text/a.h:client/ui/text/b client/ui/text/b.cpp:client/ui/text/a|cycle: client/ui/text/a -> client/ui/text/b -> client/ui/text/a
three files in a circle fail|client/ui/text/a.h:client/ui/text/b client/ui/text/b.h:client/ui/text/c client/ui/text/c.cpp:client/ui/text/a|client/ui/text/a -> client/ui/text/b -> client/ui/text/c -> client/ui/text/a
a header and its source are one file|client/ui/text/a.h client/ui/text/a.cpp:client/ui/text/a,client/ui/text/b client/ui/text/b.h|ok
down the tree passes|common/utf8.cpp:platform/fs patcher/run.cpp:common/utf8,platform/fs tools/kit.cpp:client/data/maps/grid,installer/payload tests/kit_test.cpp:tools/kit,patcher/run bench/kit_bench.cpp:tests/support/fixture,tools/kit platform/fs.h common/utf8.h client/data/maps/grid.h installer/payload.h tools/kit.h tests/support/fixture.h|ok
a program includes the client|patcher/run.cpp:client/data/maps/grid client/data/maps/grid.h|patcher/run includes client/data/maps/grid.h, but client/ does not lie below patcher/
a program includes another|installer/setup.cpp:patcher/run patcher/run.h|installer/setup includes patcher/run.h, but patcher/ does not lie below installer/
common includes the client|common/utf8.cpp:client/ui/state/rec client/ui/state/rec.h|client/ does not lie below common/
the platform includes common|platform/fs.cpp:common/utf8 common/utf8.h|common/ does not lie below platform/
the tools include the tests|tools/kit.cpp:tests/support/fixture tests/support/fixture.h|tests/ does not lie below tools/
a program includes another in angle brackets|installer/setup.cpp:<patcher/run patcher/run.h|installer/setup includes patcher/run.h, but patcher/ does not lie below installer/
angle brackets are not looked for beside the file|common/utf8.cpp:<patcher/run common/patcher/run.h patcher/run.h|common/utf8 includes patcher/run.h
system headers in angle brackets pass|patcher/run.cpp:<vector,<SDL2/SDL,<sys/stat|ok
a path beside the file is followed|installer/setup.cpp:../client/data/maps/grid client/data/maps/grid.h|installer/setup includes client/data/maps/grid.h
a folder out of the order fails|server/main.cpp:common/utf8 common/utf8.h|server/ has no place in the tree's order
a build folder is not read|build/x/CMakeCache.txt build/x/gen.cpp:client/ui/state/rec other/CMakeCache.txt other/gen.cpp:client/ui/state/rec client/ui/state/rec.h|ok
CASES
echo "$((cases - failures)) passed, $failures failed"
[[ $failures == 0 ]]
