#!/bin/sh
# Fails when a folder includes a header from a folder above it, or from a peer it has no tie to.
# Layers, lowest first: pc; base (may use pc); screen; the shell's subsystems windows,
# commands, desktop and taskbar (peers); shell; front/core, the portable part every front end
# builds; checker, the script analyser over the shell and front/core; the front ends and what
# only a host process has (front/host and the rest of front/). The error trap's pass is
# reached from below through base/trap_hook.h, so it needs no exception here.
# Usage: check_layers.sh [tree]   (the repository this script lies in, unless given)
if [ -n "$1" ]; then cd "$1" || exit 2; else cd "$(dirname "$0")/.." || exit 2; fi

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

# The only includes between the subsystems, each a call their design makes ("from:to"):
#   windows:taskbar    the repaint paints the taskbar; the minimise slides and paints it
#   taskbar:windows    a taskbar click activates a window; the buttons are the window table's
#   commands:windows   the interpreter opens, adds to, closes and minimises windows
#   commands:taskbar   the interpreter's SHOWBAR and HIDEBAR
#   desktop:windows    the click dispatcher's title-bar buttons and drags; the logo's wireframe
#   desktop:commands   a click or a menu item queues a command
#   desktop:taskbar    the dispatcher's taskbar clicks and "Show Bar"; the logo's taskbar wipe
# and the one include upwards, of a header that itself includes nothing of the shell's:
#   commands:shell/shutdown.h   the interpreter's SHUTDOWN
TIES="windows:taskbar taskbar:windows commands:windows commands:taskbar
desktop:windows desktop:commands desktop:taskbar"
UPWARD_TIES="commands:shell/shutdown.h"

listed() {   # listed WORD LIST
    case " $(echo $2) " in *" $1 "*) return 0 ;; esac
    return 1
}

status=0
used_ties=""
for folder in pc base screen windows commands desktop taskbar shell front/core checker; do
    own=$(rank "$folder")
    for file in "$folder"/*.h "$folder"/*.cpp "$folder"/*.inc; do
        [ -f "$file" ] || continue
        for header in $(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([a-z_/]*\/[^/"]*\)".*/\1/p' "$file" | sort -u); do
            used=${header%/*}
            r=$(rank "$used")
            [ -n "$r" ] || continue
            [ "${used%%/*}" = "${folder%%/*}" ] && [ "$r" -eq "$own" ] && continue
            peer=${used%%/*}
            used_ties="$used_ties $folder:$peer $folder:$header"
            # pc is the machine: it includes nothing of the shell, not even base.
            if [ "$folder" = pc ]; then
                echo "$file includes $used/, and pc/ includes nothing of the shell" >&2
                status=1
            elif [ "$r" -gt "$own" ]; then
                if ! listed "$folder:$header" "$UPWARD_TIES"; then
                    echo "$file includes $header, which lies above $folder/" >&2
                    status=1
                fi
            elif [ "$r" -eq 3 ] && [ "$own" -eq 3 ] && ! listed "$folder:$peer" "$TIES"; then
                echo "$file includes $peer/, but $folder/ has no tie to $peer/" >&2
                status=1
            fi
        done
    done
done
# A tie that no include makes any more is taken off the list, so that it says what is true.
for tie in $TIES $UPWARD_TIES; do
    if ! listed "$tie" "$used_ties"; then
        echo "the tie $tie is listed, but nothing includes along it" >&2
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "include graph points down, and the subsystems meet only where they are tied"
exit "$status"
