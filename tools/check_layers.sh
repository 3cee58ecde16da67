#!/bin/sh
# Fails when a folder includes a header from a folder above it: the include graph points down.
# Layers, lowest first: pc; base (may use pc); screen; the shell's subsystems windows,
# commands, desktop and taskbar (peers); shell; front/core, the portable part every front end
# builds; checker, the script analyser over the shell and front/core; the front ends and what
# only a host process has (front/host and the rest of front/). The error trap's pass is
# reached from below through base/trap_hook.h, so it needs no exception here.
cd "$(dirname "$0")/.." || exit 2

# The layer of a folder, or of an included path ("front/core/run.h").
rank() {
    case "$1" in
        pc | pc/*) echo 0 ;;
        base | base/*) echo 1 ;;
        screen | screen/*) echo 2 ;;
        windows | windows/* | commands | commands/* | desktop | desktop/* | taskbar | taskbar/*) echo 3 ;;
        shell | shell/*) echo 4 ;;
        front/core | front/core/*) echo 5 ;;
        checker | checker/*) echo 6 ;;
        front | front/*) echo 7 ;;
        *) echo "" ;;
    esac
}

status=0
for folder in pc base screen windows commands desktop taskbar shell front/core checker; do
    own=$(rank "$folder")
    for file in "$folder"/*.h "$folder"/*.cpp "$folder"/*.inc; do
        [ -f "$file" ] || continue
        for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_/]*\)\/[^/]*".*/\1/p' "$file" | sort -u); do
            r=$(rank "$used")
            [ -n "$r" ] || continue
            # pc is the machine: it includes nothing of the shell, not even base.
            if [ "$r" -gt "$own" ] || { [ "$folder" = pc ] && [ "$r" -ne 0 ]; }; then
                echo "$file includes $used/, which lies above $folder/" >&2
                status=1
            fi
        done
    done
done
[ "$status" -eq 0 ] && echo "include graph points down"
exit "$status"
