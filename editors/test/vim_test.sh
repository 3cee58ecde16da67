#!/bin/sh
# vim opens each example as a tivora file, by its content, with its keywords, numbers and
# prose highlighted as the shell reads them; a .app file of another kind stays as it was.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf 'some notes of another program\n' > "$out/other.app"
status=0
check() {   # FILE LINE COLUMN WANTED-FILETYPE WANTED-SYNTAX-GROUP WANTED-HIGHLIGHT
  vim -es -N -u NONE -i NONE --cmd "set rtp^=$root/editors/vim" -c 'filetype on' -c 'syntax on' -c "edit $1" \
    -c "let g:id = synID($2, $3, 1)" \
    -c "call writefile([&filetype, synIDattr(g:id, 'name'), synIDattr(synIDtrans(g:id), 'name')], '$out/got')" \
    -c 'qa!' </dev/null
  got=$(tr '\n' ' ' < "$out/got")
  if [ "$got" != "$4 $5 $6 " ]; then
    echo "vim_test: $1:$2:$3: wanted '$4 $5 $6 ', got '$got'" >&2
    status=1
  fi
}
# Line 2 of each example opens with a command; line 1 is its prose.
for f in "$root"/examples/*.app; do
  check "$f" 2 1 tivora tivoraKeyword Statement
  check "$f" 1 1 tivora tivoraIgnored Comment
done
check "$root/examples/sayin.app" 3 7 tivora tivoraSayinSlot Constant   # SAYIN's window digit
check "$root/examples/sayin.app" 3 9 tivora tivoraText Constant        # its text
check "$out/other.app" 1 1 "" "" ""
exit $status
