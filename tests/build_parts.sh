#!/usr/bin/env bash
# Every part of the build is required: a copy of the tree without one of them makes make or
# the configure step fail, naming the part, instead of quietly leaving it out.
# Usage: tests/build_parts.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: build_parts.sh SOURCE_DIR SCRATCH_DIR}" && pwd)
scratch=${2:?usage: build_parts.sh SOURCE_DIR SCRATCH_DIR}
rm -rf "$scratch"
mkdir -p "$scratch"
unset MAKEFLAGS MFLAGS MAKELEVEL

failed=0
fail() { echo "build parts: $*" >&2; failed=1; }

# A copy of the tree that shares every file but one by symbolic links: each folder on the
# way to the missing file is a real folder, everything else a link.
tree_without() {
  local missing=$1 tree=$2
  local dir=$source_dir out=$tree
  mkdir -p "$tree"
  IFS=/ read -ra steps <<<"$missing"
  for step in "${steps[@]}"; do
    for entry in "$dir"/*; do
      [[ -e $entry ]] || continue
      local name=${entry##*/}
      [[ $name == "$step" || $name == build* ]] || ln -s "$entry" "$out/$name"
    done
    dir=$dir/$step
    out=$out/$step
    if [[ -d $dir ]]; then mkdir -p "$out"; fi
  done
}

# The Makefile's parts: without one, `make test` stops at once, naming it. The whole tree is
# the control: there the same dry run goes through and lists every step.
dry_run() { make -C "$1" --no-print-directory -n test 2>&1; }
tree_without none "$scratch/make-control"
control=$(dry_run "$scratch/make-control") || fail "make -n test fails on the whole tree: $control"
steps=$(grep -m 1 -E '(^|/)make .*test-plain' <<<"$control" || true)
for step in test-plain test-asan test-web test-fuzz test-soak test-deb; do
  grep -qw -- "$step" <<<"$steps" || fail "make test no longer runs $step: $steps"
done
for part in front/web/web.mk fuzz/fuzz.mk bench/bench.mk docs/docs.mk packaging/deb.mk; do
  tree_without "$part" "$scratch/make-${part//\//-}"
  if out=$(dry_run "$scratch/make-${part//\//-}"); then
    fail "make test goes on without $part"
  else
    grep -qF "$part" <<<"$out" || fail "make test without $part fails without naming it: $out"
  fi
done

# CMake's parts: without one, the configure step fails, naming it.
for part in front/window/CMakeLists.txt docs/install.cmake packaging/deb.cmake; do
  tree_without "$part" "$scratch/cmake-${part//\//-}/source"
  if out=$(cmake -S "$scratch/cmake-${part//\//-}/source" -B "$scratch/cmake-${part//\//-}/build" 2>&1); then
    fail "the configure step goes on without $part"
  else
    grep -qF "${part%/CMakeLists.txt}" <<<"$out" || fail "the configure step without $part fails without naming it: $out"
  fi
done

[[ $failed -eq 0 ]] && echo "build parts: each missing part stops make or the configure step, by name"
exit "$failed"
