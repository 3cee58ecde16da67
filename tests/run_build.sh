#!/usr/bin/env bash
# Builds what `make run` builds, in a fresh folder and as if no test library (giflib among them) were installed,
# and checks that the program and its window are there and run while no test program was built.
# Usage: tests/run_build.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=${1:?usage: run_build.sh SOURCE_DIR SCRATCH_DIR}
scratch=${2:?usage: run_build.sh SOURCE_DIR SCRATCH_DIR}
build=$scratch/build
rm -rf "$scratch"
mkdir -p "$scratch/run"

# This runs under the make of `make test`: the inner make is a make of its own.
unset MAKEFLAGS MFLAGS MAKELEVEL
make -C "$source_dir" --no-print-directory build BUILD="$build" \
  CMAKE_FLAGS="-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON -DCMAKE_DISABLE_FIND_PACKAGE_GIF=ON" \
  >"$scratch/make.log" 2>&1 || { tail -n 40 "$scratch/make.log"; echo "run build: make build failed" >&2; exit 1; }

failed=0
fail() { echo "run build: $*" >&2; failed=1; }
[[ -x $build/tivora ]] || fail "no $build/tivora"
grep -q '^TIVORA_TESTS:BOOL=OFF$' "$build/CMakeCache.txt" || fail "the tests are configured"
built_tests=$(find "$build" -type f -name 'test_*' -perm -u+x | head -n 3)
[[ -z $built_tests ]] || fail "test programs were built: $built_tests"
if [[ -x $build/tivora ]]; then
  (cd "$scratch/run" && : >start.app && "$build/tivora" --headless --until 500 --dump state.json) ||
    fail "the program did not run"
  [[ -s $scratch/run/state.json ]] || fail "the run wrote no dump"
  # The one target `make run` builds brings the window's module: the window gets as far as
  # looking for a display.
  window=$(cd "$scratch/run" && env -u DISPLAY -u WAYLAND_DISPLAY "$build/tivora" 2>&1 || true)
  grep -q '^tivora: no display to open a window on' <<<"$window" || fail "the window does not start: $window"
fi
[[ $failed -eq 0 ]] && echo "run build: tivora built and ran without the test libraries"
exit "$failed"
