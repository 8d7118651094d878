#!/usr/bin/env bash
# The include check on tiny client trees: each case writes a few files, each an include list, and expects the
# check to pass or to print a line holding the given words.
set -euo pipefail
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cases=0 failures=0
# case | files as path:included-stem,... separated by blanks | expected: ok, or words of the fault
while IFS='|' read -r name files expected; do
  cases=$((cases + 1))
  rm -rf "$dir/client"
  mkdir -p "$dir/client/data" "$dir/client/ui" "$dir/client/shell"
  echo 'tavri_library(tavri_client_data DEPS tavri_common)' >"$dir/client/data/CMakeLists.txt"
  echo 'tavri_library(tavri_client_ui DEPS tavri_client_data)' >"$dir/client/ui/CMakeLists.txt"
  echo 'tavri_library(tavri_client_shell DEPS tavri_client_ui)' >"$dir/client/shell/CMakeLists.txt"
  for file in $files; do
    path=$dir/client/${file%%:*}
    mkdir -p "$(dirname "$path")"
    : >"$path"
    if [[ $file == *:* ]]; then
      IFS=',' read -ra stems <<<"${file#*:}"
      for stem in "${stems[@]}"; do echo "#include \"client/$stem.h\"" >>"$path"; done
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
down the order passes|data/world/view.h:data/sprites/bank data/sprites/bank.h|ok
up the order fails|data/sprites/bank.cpp:data/world/view data/world/view.h|data/world lies above data/sprites
the run's record is shared|shell/settings/file.cpp:shell/startup/client_run shell/startup/client_run.h|ok
up to another startup header fails|shell/settings/file.cpp:shell/startup/window_setup shell/startup/window_setup.h|shell/startup lies above shell/settings
above the library fails|data/maps/grid.cpp:ui/state/rec ui/state/rec.h|above its library
a sub-folder out of the order fails|data/props/prop.h|has no place in client/data's order
two files in a circle fail|ui/text/a.h:ui/text/b ui/text/b.cpp:ui/text/a|cycle: client/ui/text/a -> client/ui/text/b -> client/ui/text/a
three files in a circle fail|ui/text/a.h:ui/text/b ui/text/b.h:ui/text/c ui/text/c.cpp:ui/text/a|client/ui/text/a -> client/ui/text/b -> client/ui/text/c -> client/ui/text/a
a header and its source are one file|ui/text/a.h ui/text/a.cpp:ui/text/a,ui/text/b ui/text/b.h|ok
CASES
echo "$((cases - failures)) passed, $failures failed"
[[ $failures == 0 ]]
