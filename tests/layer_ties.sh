#!/usr/bin/env bash
# The include check holds: a copy of the shell's folders passes it, and the same copy with one
# include planted (or taken away) that breaks the layers or the subsystems' ties fails it.
# Usage: tests/layer_ties.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: layer_ties.sh SOURCE_DIR SCRATCH_DIR}" && pwd)
scratch=${2:?usage: layer_ties.sh SOURCE_DIR SCRATCH_DIR}
check=$source_dir/tools/check_layers.sh
folders="pc base screen windows commands desktop taskbar shell"

failed=0
fail() { echo "layer ties: $*" >&2; failed=1; }

fresh_copy() {
  rm -rf "$scratch"
  mkdir -p "$scratch"
  for f in $folders; do cp -R "$source_dir/$f" "$scratch/$f"; done
}

fresh_copy
out=$("$check" "$scratch" 2>&1) || fail "the unchanged tree fails: $out"

# Each case: the file, the line put first in it (or, with "-", the pattern of lines taken
# out of it), and what the failure must name.
cases=(
  'taskbar/paint.cpp|#include "desktop/desktop.h"|has no tie to desktop/'
  'windows/paint.cpp|  #  include "desktop/desktop.h"|has no tie to desktop/'
  'taskbar/taskbar.h|#include "commands/commands.h"|has no tie to commands/'
  'commands/queue.cpp|#include "desktop/desktop.h"|has no tie to desktop/'
  'commands/script.cpp|#include "shell/shell.h"|lies above commands/'
  'desktop/click.cpp|#include "shell/shutdown.h"|lies above desktop/'
  'screen/text.cpp|#include "windows/windows.h"|lies above screen/'
  'pc/machine.cpp|#include "base/numbers.h"|pc/ includes nothing'
  'commands/interpreter.cpp|-taskbar/taskbar.h|the tie commands:taskbar is listed'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line expected <<<"$entry"
  fresh_copy
  if [[ $line == -* ]]; then
    grep -vF "${line#-}" "$source_dir/$file" >"$scratch/$file" || true
  else
    { echo "$line"; cat "$source_dir/$file"; } >"$scratch/$file"
  fi
  if out=$("$check" "$scratch" 2>&1); then
    fail "$file with '$line' passes the check"
  else
    grep -qF -- "$expected" <<<"$out" || fail "$file with '$line' fails without saying '$expected': $out"
    [[ $line == -* ]] || grep -qF "$file" <<<"$out" || fail "the failure does not name $file: $out"
  fi
done
rm -rf "$scratch"
exit "$failed"
