#!/usr/bin/env bash
# Installs the Debian packages a make target needs, saying which, and only those missing.
# Usage: tools/deps.sh GROUP...   (groups: build, test, window, fuzz, bench, bench-peers, web, browser-test, gif, docs, pictures, editors)
set -euo pipefail

declare -A GROUP=(
  [build]="cmake g++ make pkg-config libpng-dev nlohmann-json3-dev libcli11-dev"
  [test]="googletest libgtest-dev libgif-dev"
  [window]="libsdl2-dev"
  [window-test]="xvfb xdotool x11-apps imagemagick openbox"
  [fuzz]="clang libclang-rt-14-dev"
  [bench]="libbenchmark-dev"
  # The optimisers the bench sets the GIF and PNG figures beside.
  [bench-peers]="gifsicle optipng"
  [gif]="libgif-dev"
  [deb]="dpkg-dev file"
  [docs]="groff-base man-db desktop-file-utils"
  [pictures]="imagemagick"
  [editors]="vim nodejs"
  [web]="emscripten nodejs nlohmann-json3-dev esbuild"
  [browser-test]="chromium npm"
  # Where Node.js comes with its own npm (a nodejs package that is not Debian's), Debian's
  # npm cannot be installed beside it: the browser tests then ask for these two apart.
  [browser]="chromium node-typescript"
  [npm]="npm"
)

wanted=()
for g in "$@"; do
  [[ -n "${GROUP[$g]+x}" ]] || { echo "deps.sh: unknown group '$g'" >&2; exit 2; }
  for p in ${GROUP[$g]}; do wanted+=("$p"); done
done

missing=()
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing missing Debian packages: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
# A fresh machine has no package lists yet; refresh them once before installing.
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
