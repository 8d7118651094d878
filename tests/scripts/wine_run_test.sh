#!/usr/bin/env bash
# wine-run as CTest meets it: a program that leaves a process behind with its standard error (as Wine's desktop
# process is left by a program that needed a window) still ends the reading of its output when it ends itself.
# Skipped (77) where Wine is not installed.
set -euo pipefail
wine_run=$1
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)
[[ -x "$wine" && -x "$wineserver" ]] || { echo "Wine is not installed"; exit 77; }
dir=$(mktemp -d)
trap 'WINEPREFIX="$dir/prefix" "$wineserver" -k 2>/dev/null || true; rm -rf "$dir"' EXIT
# The prefix is made first, so that the time below is the program's alone.
"$wine_run" "$dir/prefix" cmd.exe /c exit >/dev/null 2>&1
start=$SECONDS
# The interpreter starts a ping of a minute in the background, which takes its standard error along, and ends.
output=$("$wine_run" "$dir/prefix" cmd.exe /c "start /b ping -n 60 127.0.0.1 >nul & echo started>&2" 2>&1 | cat)
took=$((SECONDS - start))
failures=0
if ((took >= 30)); then
  echo "FAIL: the output was read to its end only after ${took} s, when the process left behind ended"
  failures=$((failures + 1))
fi
if [[ "$(tr -d '\r ' <<<"$output")" != started ]]; then
  echo "FAIL: the program's standard error was not passed on: '$output'"
  failures=$((failures + 1))
fi
echo "$((1 - failures)) passed, $failures failed"
((failures == 0))
