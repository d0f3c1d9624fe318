#!/usr/bin/env bash
# The Standalone ended by SIGTERM or SIGHUP (logout, shutdown, `kill`) keeps its state as a
# normal close does: started under a virtual X display with a fresh HOME, set to 150 % with its
# key, sent the signal, then started again, it must come back at 150 %.
# Usage: standalone_signals.sh STANDALONE_BINARY OUTPUT_DIR
set -euo pipefail
if [ "${1:-}" != "--inside-display" ]; then
    exec xvfb-run -a -s "-screen 0 2600x1800x24" "$0" --inside-display "$@"
fi
app=$2
out=$3
mkdir -p "$out"

home=$(mktemp -d)
pid=""
trap '[ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null; rm -rf "$home"' EXIT
export HOME=$home

start() { # log name; sets pid and win
    "$app" > "$out/standalone-signals-$1.log" 2>&1 &
    pid=$!
    win=""
    for _ in $(seq 1 100); do
        win=$(xdotool search --onlyvisible --name '^Carvello$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { echo "no Carvello window appeared"; cat "$out/standalone-signals-$1.log"; return 1; }
}

wait_for_width() { # minimum width; waits up to about 30 s for the window to reach it
    for _ in $(seq 1 150); do
        eval "$(xdotool getwindowgeometry --shell "$win")"
        [ "$WIDTH" -ge "$1" ] && return 0
        sleep 0.2
    done
    echo "the window is ${WIDTH} wide, expected at least $1"
    return 1
}

for signal in TERM HUP; do
    rm -rf "$home/.config"
    start "$signal-first"
    wait_for_width 1200
    # The 150 % key, at the centre of its face picture in surface units (the face sits centred
    # at the bottom of the Standalone's window). A loaded machine may not have laid the face out
    # yet when the window shows, so the click is repeated until the window grows.
    for _ in $(seq 1 20); do
        eval "$(xdotool getwindowgeometry --shell "$win")"
        [ "$WIDTH" -ge 1800 ] && break
        xdotool mousemove --window "$win" $(((WIDTH - 1200) / 2 + 1142)) $((HEIGHT - 800 - (WIDTH - 1200) / 2 + 50)) click 1
        sleep 1
    done
    wait_for_width 1800

    kill -s "$signal" "$pid"
    for _ in $(seq 1 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$pid" 2>/dev/null; then
        echo "SIG$signal did not end the Standalone"
        exit 1
    fi
    wait "$pid" || true
    pid=""

    grep -q 'filterState' "$home/.config/Carvello.settings" 2>/dev/null \
        || { echo "SIG$signal: no state written to ~/.config/Carvello.settings"; exit 1; }

    start "$signal-again"
    wait_for_width 1800 || { echo "SIG$signal: the window size chosen before the signal was lost"; exit 1; }
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
done
echo "state kept on SIGTERM and SIGHUP"
