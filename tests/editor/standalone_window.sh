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
    sleep 2

    # The editor sits inside the Standalone's own window; find its area from the window's size.
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window "$win" "$out/standalone-window-100.png"
    local border=$(((WIDTH - 1200) / 2))
    local top=$((HEIGHT - 800 - border))
    [ $border -ge 0 ] && [ $top -ge 0 ] || { echo "window ${WIDTH}x${HEIGHT} cannot hold the 1200x800 face"; return 1; }
    convert "$out/standalone-window-100.png" -crop "1200x800+$border+$top" +repage "$out/standalone-100.png"
    check_shot "$out/standalone-100.png" 1200 800 || return 1

    # Press the 150 % key (centre of its face picture, in surface units).
    xdotool mousemove --window "$win" $((border + 1142)) $((top + 50)) click 1
    sleep 2
    eval "$(xdotool getwindowgeometry --shell "$win")"
    import -window "$win" "$out/standalone-window-150.png"
    border=$(((WIDTH - 1800) / 2))
    top=$((HEIGHT - 1200 - border))
    [ $border -ge 0 ] && [ $top -ge 0 ] || { echo "after the 150 key the window is ${WIDTH}x${HEIGHT}"; return 1; }
    convert "$out/standalone-window-150.png" -crop "1800x1200+$border+$top" +repage "$out/standalone-150.png"
    check_shot "$out/standalone-150.png" 1800 1200 || return 1
    kill $pid
    echo "screenshots in $out"
}

run
