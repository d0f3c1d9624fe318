#!/usr/bin/env bash
# Starts the Standalone build in a virtual X display, waits for its window, takes screenshots at
# 100 % and (after clicking the 150 key) 150 %, and fails if the window is missing, of the wrong
# size or blank. Usage: standalone_window.sh STANDALONE_BINARY OUTPUT_DIR
set -euo pipefail
if [ "${1:-}" != "--inside-display" ]; then
    exec xvfb-run -a -s "-screen 0 2600x1800x24" "$0" --inside-display "$@"
fi
app=$2
out=$3
mkdir -p "$out"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home

check_shot() { # file width height
    local size std
    size=$(identify -format '%wx%h' "$1")
    [ "$size" = "$2x$3" ] || { echo "screenshot $1 is $size, expected $2x$3"; return 1; }
    std=$(convert "$1" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v s="$std" 'BEGIN { exit !(s > 0.02) }' || { echo "screenshot $1 looks blank (deviation $std)"; return 1; }
    # A face still drawn at the old size leaves the bottom-right ninth of the new one blank.
    std=$(convert "$1" -crop "$(($2 / 3))x$(($3 / 3))+$(($2 - $2 / 3))+$(($3 - $3 / 3))" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v s="$std" 'BEGIN { exit !(s > 0.02) }' || { echo "screenshot $1 is blank in its bottom-right ninth (deviation $std)"; return 1; }
}

# The face sits inside the Standalone's own window, centred at the bottom. A loaded machine may
# take seconds to resize the window and paint the first frame, so the shot is retaken until the
# face has its size and is painted, for at most about 30 s; the last try's verdict stands.
shoot_face() { # window width height name
    local border top
    for _ in $(seq 1 30); do
        eval "$(xdotool getwindowgeometry --shell "$1")"
        border=$(((WIDTH - $2) / 2))
        top=$((HEIGHT - $3 - border))
        if [ $border -ge 0 ] && [ $top -ge 0 ]; then
            import -window "$1" "$out/standalone-window-$4.png"
            convert "$out/standalone-window-$4.png" -crop "$2x$3+$border+$top" +repage "$out/standalone-$4.png"
            check_shot "$out/standalone-$4.png" "$2" "$3" > /dev/null && return 0
        fi
        sleep 1
    done
    [ $border -ge 0 ] && [ $top -ge 0 ] || { echo "window ${WIDTH}x${HEIGHT} cannot hold a $2x$3 face"; return 1; }
    check_shot "$out/standalone-$4.png" "$2" "$3"
}

run() {
    "$app" > "$out/standalone.log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --name '^Carvello$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { echo "no Carvello window appeared"; cat "$out/standalone.log"; return 1; }
    shoot_face "$win" 1200 800 100 || return 1

    # Press the 150 % key (centre of its face picture, in surface units).
    eval "$(xdotool getwindowgeometry --shell "$win")"
    xdotool mousemove --window "$win" $(((WIDTH - 1200) / 2 + 1142)) $((HEIGHT - 800 - (WIDTH - 1200) / 2 + 50)) click 1
    shoot_face "$win" 1800 1200 150 || return 1
    # The Standalone writes its settings when it ends: wait for that before HOME goes.
    kill $pid
    wait $pid || true
    echo "screenshots in $out"
}

run
