# Sourced by .ci/run. CI's machines are virtual machines whose page faults are dear (about ten microseconds each,
# against well under one on bare hardware): a compile touches some 200 MB and a start of the client some 180 MB, in
# pages of 4 KiB, and a third of the processor time went to the kernel. With transparent huge pages for all
# anonymous memory ("always") the same work faults in pages of 2 MiB: a compile takes about a third less. The
# setting is the machine's, so it is changed for the run only and put back when the run ends.
#   huge_pages_on    sets "always" where this user may (root, or sudo without a password) and says what it did
#   huge_pages_off   puts back the setting huge_pages_on found

huge_pages_control_=/sys/kernel/mm/transparent_hugepage/enabled
huge_pages_found_=

huge_pages_write_() {  # huge_pages_write_ <mode>
  if [[ $(id -u) -eq 0 ]]; then
    { echo "$1" >"$huge_pages_control_"; } 2>/dev/null
  else
    sudo -n tee "$huge_pages_control_" <<<"$1" >/dev/null 2>&1
  fi
}

huge_pages_on() {
  local mode
  if [[ ! -r $huge_pages_control_ ]]; then
    echo "== huge pages: this kernel has none; the compilers and programs fault in small pages"
    return 0
  fi
  mode=$(sed -n 's/.*\[\([a-z]*\)\].*/\1/p' "$huge_pages_control_")
  if [[ $mode == always ]]; then
    echo "== huge pages: already \"always\""
  elif huge_pages_write_ always; then
    huge_pages_found_=$mode
    echo "== huge pages: \"always\" for this run, \"$mode\" again after it"
  else
    echo "== huge pages: left \"$mode\" (this user may not change it); the run takes longer"
  fi
}

huge_pages_off() {
  [[ -z $huge_pages_found_ ]] || huge_pages_write_ "$huge_pages_found_" ||
    echo "== huge pages: could not put back \"$huge_pages_found_\""
  huge_pages_found_=
}
