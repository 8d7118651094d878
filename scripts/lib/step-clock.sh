# Sourced by the scripts that time their steps. A step's line tells its wall seconds and the processor time of the
# programs it ran (user and system, of those that ended within it): on a shared machine or one with fewer cores the
# wall seconds say little, and the processor time is what a slower machine pays for the step.
#   clock_start <var>            keeps the clock's reading in <var>
#   clock_report <what> <var>    prints "== <what>: N s (processor: U s user, S s system)"
# Read from /proc in this shell itself, never in a subshell: a process's children count only to the one that waits
# for them.

clock_read_() {  # clock_read_ <var>: "<wall seconds> <user ticks> <system ticks>" of this shell and its ended children
  local -a stat
  read -ra stat <"/proc/$BASHPID/stat"
  printf -v "$1" '%s %s %s' "$SECONDS" $((stat[13] + stat[15])) $((stat[14] + stat[16]))
}

clock_start() { clock_read_ "$1"; }

clock_report() {
  local now ticks
  local -a was is
  clock_read_ now
  read -ra was <<<"${!2}"
  read -ra is <<<"$now"
  ticks=$(getconf CLK_TCK)
  echo "== $1: $((is[0] - was[0])) s (processor: $(((is[1] - was[1]) / ticks)) s user," \
    "$(((is[2] - was[2]) / ticks)) s system)"
}

# A step beside the others: it runs in the background at a lower priority, so that it takes the time the others
# leave the cores idle and little of theirs, in a process group of its own (set -m) to end it by. Its output and its
# step line go to a log, which beside_end prints.
#   beside_start <var> <log> <niceness> <what> <command...>   keeps the job's process group in <var>
#   beside_end <job> <log>                                     waits for it, prints its log, returns its exit code
beside_start() {
  local -n beside_job_=$1
  local log=$2 niceness=$3 what=$4
  shift 4
  set -m
  (
    clock_start clock
    nice -n "$niceness" "$@"
    clock_report "$what" clock
  ) >"$log" 2>&1 &
  beside_job_=$!
  set +m
}

beside_end() {
  local code=0
  wait "$1" || code=$?
  cat "$2"
  return "$code"
}
