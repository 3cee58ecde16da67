#!/usr/bin/env bash
# Checks the package `make deb` built: its files, its dependencies, the desktop entry's paths, lintian.
# Usage: packaging/test_deb.sh BUILD_DIR
set -euo pipefail
build=${1:?usage: test_deb.sh BUILD_DIR}
debs=("$build"/tivora_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "test-deb: expected one tivora_*.deb in $build" >&2; exit 1; }
deb=${debs[0]}
failed=0
fail() { echo "test-deb: $*" >&2; failed=1; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/tivora ./usr/lib/tivora/tivora-window.so ./usr/share/man/man1/tivora.1.gz ./usr/share/applications/tivora.desktop \
            ./usr/share/icons/hicolor/64x64/apps/tivora.png ./usr/share/doc/tivora/guide.md \
            ./usr/share/doc/tivora/copyright ./usr/share/doc/tivora/changelog.gz \
            ./usr/share/tivora/examples/start.app ./usr/share/mime/packages/tivora.xml \
            ./usr/share/vim/vimfiles/syntax/tivora.vim ./usr/share/vim/vimfiles/ftdetect/tivora.vim \
            ./usr/share/tivora/vscode/package.json ./usr/share/tivora/vscode/syntaxes/tivora.tmLanguage.json; do
  grep -qx -- "$path" <<<"$contents" || fail "$path is missing"
done
grep -q '^\./usr/local/' <<<"$contents" && fail "files under /usr/local"

[[ $(dpkg-deb -f "$deb" Package) == tivora ]] || fail "the package is not named tivora"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | awk '{print $1}')
# What the executable and the window's module are linked with, each by the Debian package that holds it.
for lib in libc6 libstdc++6 libpng16-16 libsdl2-2.0-0; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch"
grep -qx 'Path=/usr/share/tivora/examples' "$scratch/usr/share/applications/tivora.desktop" ||
  fail "the desktop entry does not start among the installed examples"
grep -qx 'MimeType=text/x-tivora-script;' "$scratch/usr/share/applications/tivora.desktop" ||
  fail "the desktop entry does not open .app scripts"
"$scratch/usr/bin/tivora" --version | grep -q '^tivora ' || fail "the packed executable does not run"
# The packed executable finds its window's module: without a display the window gets as far as saying so.
window=$(cd "$scratch" && env -u DISPLAY -u WAYLAND_DISPLAY "$scratch/usr/bin/tivora" 2>&1 || true)
grep -q '^tivora: no display to open a window on' <<<"$window" || fail "the packed window does not start: $window"
for file in usr/bin/tivora usr/lib/tivora/tivora-window.so; do
  file "$scratch/$file" | grep -q 'not stripped' && fail "/$file is not stripped"
done

# No maintainer scripts: removed, the package is gone, not left as "config-files" (rc).
scripts=$(dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -E '(pre|post)(inst|rm)$' || true)
[[ -z $scripts ]] || fail "maintainer scripts in the package: $scripts"
db="$scratch/root/var/lib/dpkg"
mkdir -p "$db/updates" "$db/info" "$scratch/root/var/log"
touch "$db/status" "$db/available"
if dpkg --root="$scratch/root" --force-not-root --force-depends --force-script-chrootless -i "$deb" >/dev/null 2>&1 &&
   dpkg --root="$scratch/root" --force-not-root --force-script-chrootless -r tivora >/dev/null 2>&1; then
  state=$(dpkg-query --admindir="$db" -W -f='${db:Status-Abbrev}' tivora 2>/dev/null || true)
  [[ -z $state || $state == un* ]] || fail "after removal the package is left as '$state'"
else
  fail "the package does not install and remove in a scratch root"
fi

if command -v lintian >/dev/null 2>&1; then
  errors=$(lintian --no-tag-display-limit "$deb" 2>/dev/null | grep '^E:' || true)
  [[ -z $errors ]] || fail "lintian: $errors"
else
  echo "test-deb: lintian is not installed; its checks are skipped"
fi

[[ $failed -eq 0 ]] && echo "test-deb: $deb is whole"
exit $failed
