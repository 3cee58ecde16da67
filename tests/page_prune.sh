#!/usr/bin/env bash
# The page's build removes from its served folder what it no longer makes, and nothing of anyone else's.
# Usage: tests/page_prune.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$(cd "${1:?usage: page_prune.sh SOURCE_DIR SCRATCH_DIR}" && pwd)
scratch=${2:?usage: page_prune.sh SOURCE_DIR SCRATCH_DIR}
rm -rf "$scratch"
mkdir -p "$scratch"

failed=0
fail() { echo "page prune: $*" >&2; failed=1; }
# prune OUT BUILD RECORD FILE...: the build step, with the files it makes this time.
prune() {
  local out=$1 build=$2 record=$3 list
  shift 3
  list=$(printf "$out/%s|" "$@")
  cmake -DOUT="$out" -DBUILD="$build" -DFILES="${list%|}" -DRECORD="$record" \
    -P "$source_dir/front/web/prune_page.cmake" >/dev/null
}
expect() {   # expect FOLDER "NAMES LEFT, SORTED"
  local left
  left=$(cd "$1" && find . -mindepth 1 -maxdepth 1 -printf '%f\n' | sort | tr '\n' ' ')
  [[ $left == "$2 " ]] || fail "$1 holds '$left', not '$2'"
}

# make web's layout: the build's own folder inside the served one. Files of an older
# build go; its folders, hidden files and what it makes stay.
own=$scratch/own
mkdir -p "$own/obj" "$own/pictures"
touch "$own/index.html" "$own/tivora.mjs" "$own/tivora.js" "$own/tivora.wasm" "$own/fit.mjs" "$own/.htaccess"
prune "$own" "$own/obj" "$own/obj/page-files.txt" index.html tivora.mjs
expect "$own" ".htaccess index.html obj pictures tivora.mjs"

# A folder of someone else's: only what an earlier build made, and makes no more, goes.
theirs=$scratch/theirs
mkdir -p "$theirs" "$scratch/theirs-build"
touch "$theirs/about.html" "$theirs/fit.mjs" "$theirs/tivora.mjs"
prune "$theirs" "$scratch/theirs-build" "$scratch/theirs-build/page-files.txt" tivora.mjs
expect "$theirs" "about.html fit.mjs tivora.mjs"
echo fit.mjs >>"$scratch/theirs-build/page-files.txt"
prune "$theirs" "$scratch/theirs-build" "$scratch/theirs-build/page-files.txt" tivora.mjs
expect "$theirs" "about.html tivora.mjs"

# The served folder as the build's own folder: CMake's files stay.
same=$scratch/same
mkdir -p "$same/CMakeFiles"
touch "$same/CMakeCache.txt" "$same/Makefile" "$same/index.html"
prune "$same" "$same" "$same/page-files.txt" index.html
expect "$same" "CMakeCache.txt CMakeFiles Makefile index.html page-files.txt"

exit $failed
