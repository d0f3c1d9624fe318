#!/usr/bin/env bash
# Carvello's LV2 editor in jalv.gtk3 (embedded through suil), driven with the mouse and keyboard
# under a virtual display with a window manager. One line per check on stdout; exit status 0 only
# if every check passes. Screenshots (cropped to the plug-in window) go to SHOTS (default: a
# temporary folder, printed at the end).
#   tools/hosts/jalv.sh LV2_BUNDLE [SCREEN]        SCREEN: Xvfb size, default 1920x1080
set -u
bundle=$(realpath "${1:?usage: jalv.sh LV2_BUNDLE [SCREEN]}")
screen=${2:-1920x1080}
source "$(dirname "$0")/lib.sh"
uri=https://plugins.brindle.audio/carvello
H=jalv F=lv2

export LV2_PATH=$work/lv2
mkdir -p "$LV2_PATH"
cp -a "$bundle" "$LV2_PATH/"
start_display "$screen"
start_jack

jalv_pid=""
top=""
pw=""
# open_jalv NAME [jalv options]: starts jalv.gtk3 and waits for its window and the editor in it.
open_jalv() {
    local name=$1
    shift
    jalv.gtk3 -n "$name" "$@" "$uri" > "$work/$name.log" 2>&1 &
    jalv_pid=$!
    pids+=("$jalv_pid")
    top=""
    pw=""
    wait_for 20 xdotool search --onlyvisible --pid "$jalv_pid" --name '^Carvello' || return 1
    top=$(xdotool search --onlyvisible --pid "$jalv_pid" --name '^Carvello' | head -1)
    for _ in $(seq 100); do
        pw=$(plugin_window "$top" "${EXPECT_W:-0}" "${EXPECT_H:-0}")
        [ -n "$pw" ] && break
        sleep 0.1
    done
    [ -n "$pw" ]
}
close_jalv() {
    [ -n "$jalv_pid" ] || return 0
    kill "$jalv_pid" 2> /dev/null
    timeout 10 tail --pid="$jalv_pid" -f /dev/null
    jalv_pid=""
}

# face_after SECONDS FILE W H: the face as shown within SECONDS (retaken until it passes).
face_after() {
    local until=$((SECONDS + $1)) file=$2 w=$3 h=$4 verdict
    while :; do
        shot "$pw" "$file" && verdict=$(face_ok "$file" "$w" "$h") && { echo "$verdict"; return 0; }
        [ $SECONDS -lt $until ] || { echo "${verdict:-no picture}"; return 1; }
        sleep 0.3
    done
}
window_is() { [ "$(geometry "$pw")" = "$1" ]; }
top_fits() { # W H: the host's window holds the editor and is no wider (jalv adds its menu bar above)
    eval "$(xdotool getwindowgeometry --shell "$top")"
    echo "host window ${WIDTH}x${HEIGHT}"
    [ "$WIDTH" -eq "$1" ] && [ "$HEIGHT" -ge "$2" ] && [ "$HEIGHT" -le $(($2 + 40)) ]
}
crop_unit() { # FILE SCALE X Y W H OUT
    convert "$1" -crop "$(awk -v s="$2" -v x="$3" -v y="$4" -v w="$5" -v h="$6" 'BEGIN { printf "%dx%d+%d+%d", w*s, h*s, x*s, y*s }')" +repage "$7"
}
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" -gt 20 ]; }
readout() { shot "$pw" "$work/r.png" && crop_unit "$work/r.png" "$S" 87 502 180 46 "$1"; }
# jalv's menu is open: a pop-up window of jalv's on the root (its other one there is a 10x10 stub).
host_menu_open() { xwininfo -root -children | grep '"jalv.gtk3"' | grep -vq ' 10x10+'; }

# The sizes this screen holds (the editor takes the largest that fits, up to the stored 100 %).
sw=${screen%x*} sh=${screen#*x}
fits() { [ $((12 * $1)) -le "$sw" ] && [ $((8 * $1)) -le "$sh" ]; }
first=75
for p in 100; do fits $p && first=$p; done

#-- 1. opens right, at the stored 100 % (or the largest size that fits), first paint complete
if open_jalv carvello; then
    check $H $F opens "$first %, plug-in window $(geometry "$pw")" -- \
        face_after 3 "$shots/jalv-lv2-$first.png" $((12 * first)) $((8 * first))
else
    result FAIL $H $F opens "no window: $(tail -3 "$work/carvello.log")"
    finish
fi

#-- 2. size keys: the host's window follows; a size the screen cannot hold changes nothing
cur=$first
for p in 125 75 100; do
    fits $p && next=$p || next=$cur
    w=$((12 * next)) h=$((8 * next))
    click_unit "$pw" "$(awk -v c=$cur 'BEGIN { print c / 100 }')" $(unit_size_key $p)
    if wait_for 5 window_is "${w}x$h"; then
        cur=$next
        if [ "$next" = "$p" ]; then
            # jalv's window is resizable, and GTK keeps a resizable window's size when its content shrinks.
            wait_for 3 top_fits $w $h
            check_or_limit "jalv never shrinks its window" $H $F size-keys "$p %, the host's window follows" -- top_fits $w $h
        else
            sleep 1
            check $H $F size-keys "$p % does not fit the screen: the window stays at $cur %" -- window_is "${w}x$h"
        fi
        check $H $F opens "$cur % after the key" -- face_after 3 "$shots/jalv-lv2-$cur-key.png" $w $h
    else
        result FAIL $H $F size-keys "$p %: plug-in window $(geometry "$pw")"
    fi
done
S=$(awk -v c=$cur 'BEGIN { print c / 100 }')

#-- 3. keys: a click on the face, then Tab and Up reach the DRIVE knob
readout "$work/drive0.png"
click_unit "$pw" "$S" $unit_plate
sleep 0.5 # the click gives the plug-in's window the keyboard a moment later
xdotool key --clearmodifiers Tab Up Up Up
sleep 0.5
readout "$work/drive1.png"
check $H $F keys "Tab, Up x3 on DRIVE after a click on the face" -- differs "$work/drive0.png" "$work/drive1.png"

# Typing a program name in SAVE's panel reaches the field and saves the program.
click_unit "$pw" "$S" $unit_save
sleep 0.5
xdotool type --delay 30 "Tape Echo 2.5"
xdotool key Return
presets="$HOME/.config/Brindle Audio/Carvello/Presets"
saved() { ls "$presets" 2> /dev/null | grep -q '^Tape Echo 2'; }
check $H $F typing "SAVE, typed \"Tape Echo 2.5\", Return" -- wait_for 5 saved
ls "$presets" > "$work/presets.txt" 2>&1

# A key the plug-in does not use reaches the host: F10 opens jalv's menu (GTK's menu bar key),
# right after a click on the face, and after the SAVE panel was opened by the mouse and closed.
host_key() { # WHAT: presses F10, checks jalv's menu opened, closes it
    xdotool key F10
    check_or_limit "jalv does not act on keys sent to its window while it is not the focused window" \
        $H $F host-keys "F10 after $1" -- wait_for 3 host_menu_open
    xdotool key Escape
    sleep 0.3
}
click_unit "$pw" "$S" $unit_plate
host_key "a click on the face"
click_unit "$pw" "$S" $unit_save
sleep 0.5
shot "$pw" "$shots/jalv-lv2-save-panel.png"
xdotool key Escape
sleep 0.3
host_key "SAVE by mouse, Escape"

# A click elsewhere (jalv's menu bar) leaves the plug-in without the keyboard.
readout "$work/drive2.png"
click_unit "$pw" "$S" $unit_plate
eval "$(xdotool getwindowgeometry --shell "$top")"
xdotool mousemove --window "$top" $((WIDTH - 20)) 10 click 1
xdotool key Up Up
sleep 0.5
readout "$work/drive3.png"
same() { ! differs "$@"; }
check_or_limit "jalv hands the keys its window gets to the plug-in (suil)" \
    $H $F click-elsewhere "click on the face, then on jalv's menu bar, Up x2" -- same "$work/drive2.png" "$work/drive3.png"
close_jalv

finish
