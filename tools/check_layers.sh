#!/bin/sh
# Fails when a folder includes a header from a folder above it: the include graph points down.
# Layers, lowest first: pc; base (may use pc); screen; the shell's subsystems windows,
# commands, desktop and taskbar (peers); shell; front ends. The error trap's pass is
# reached from below through base/trap_hook.h, so it needs no exception here.
cd "$(dirname "$0")/.." || exit 2

rank() {
    case "$1" in
        pc) echo 0 ;;
        base) echo 1 ;;
        screen) echo 2 ;;
        windows | commands | desktop | taskbar) echo 3 ;;
        shell) echo 4 ;;
        front) echo 5 ;;
        *) echo "" ;;
    esac
}

status=0
for folder in pc base screen windows commands desktop taskbar shell; do
    own=$(rank "$folder")
    for file in "$folder"/*.h "$folder"/*.cpp "$folder"/*.inc; do
        [ -f "$file" ] || continue
        for used in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z]*\)\/.*/\1/p' "$file" | sort -u); do
            r=$(rank "$used")
            [ -n "$r" ] || continue
            # pc is the machine: it includes nothing of the shell, not even base.
            if [ "$r" -gt "$own" ] || { [ "$folder" = pc ] && [ "$used" != pc ]; }; then
                echo "$file includes $used/, which lies above $folder/" >&2
                status=1
            fi
        done
    done
done
[ "$status" -eq 0 ] && echo "include graph points down"
exit "$status"
