#!/usr/bin/env bash
# Carvello's editor in Ardour 7's window (Debian's `ardour`, backend "None (Dummy)"), driven with
# the mouse and keyboard under a virtual display with a window manager: opening, the size keys,
# keys and typing, 50 closes and reopens while the transport rolls (also with a panel open and
# during a knob drag), two instances. One line per check; exit status 0 only if all pass.
#   tools/hosts/ardour.sh BUILD_DIR [vst3|lv2]          (default vst3)
# Needs the `ardour` package (apt-get install ardour; about 120 packages). Screenshots go to SHOTS.
set -u
build=$(realpath "${1:?usage: ardour.sh BUILD_DIR [vst3|lv2]}")
F=${2:-vst3}
source "$(dirname "$0")/lib.sh"
H=ardour
art=$build/Carvello_artefacts/Release
lib=$(dirname "$(dpkg -L ardour | grep '/ardour-vst3-scanner$' | head -1)")
[ -d "$lib" ] || { say "Ardour is not installed (apt-get install ardour)"; exit 2; }

export LV2_PATH=$HOME/.lv2:/usr/lib/lv2 XDG_CACHE_HOME=$HOME/.cache XDG_DATA_HOME=$HOME/.local/share
mkdir -p "$HOME/.lv2" "$HOME/.vst3" "$XDG_CONFIG_HOME/ardour7"
if [ "$F" = lv2 ]; then
    cp -a "$art/LV2/Carvello.lv2" "$HOME/.lv2/"
    tag=LV2
else
    cp -a "$art/VST3/Carvello.vst3" "$HOME/.vst3/"
    LD_LIBRARY_PATH=$lib "$lib/ardour-vst3-scanner" -f "$HOME/.vst3/Carvello.vst3" > "$work/scan.log" 2>&1 ||
        { say "VST3 scan failed"; exit 1; }
    tag=VST3
fi
# No first-run wizard; the Dummy backend shown.
touch "$XDG_CONFIG_HOME/ardour7/.a7"
cat > "$XDG_CONFIG_HOME/ardour7/config" << 'EOF'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour><Config><Option name="hide-dummy-backend" value="0"/></Config></Ardour>
EOF
session=$work/session
SESSION_DIR=$session SESSION_NAME=s FORMAT=$F COUNT=2 timeout 120 ardour7-lua "$hosts_dir/ardour-session.lua" \
    > "$work/session.log" 2>&1 || { say "could not make the session"; tail "$work/session.log" >&2; exit 1; }

start_display 2560x1440
ardour "$session/s.ardour" > "$work/ardour.log" 2>&1 &
ardour_pid=$!
pids+=("$ardour_pid")

# Ardour's start: a note that the session's device changed (Return), the Audio/MIDI Setup (the
# Dummy backend, Start), then the main window.
main=""
until=$((SECONDS + 90))
while [ $SECONDS -lt $until ] && [ -z "$main" ]; do
    sleep 2
    main=$(xdotool search --onlyvisible --name '^s - Ardour$' 2> /dev/null | head -1)
    setup=$(xdotool search --onlyvisible --name '^Audio/MIDI Setup$' 2> /dev/null | head -1)
    if [ -n "$setup" ]; then
        eval "$(xdotool getwindowgeometry --shell "$setup")"
        xdotool mousemove $((X + WIDTH * 51 / 100)) $((Y + 30)) click 1 # the Audio System list
        sleep 0.7
        xdotool mousemove $((X + 267)) $((Y + 73)) click 1 # its third item, None (Dummy)
        sleep 1.5
        eval "$(xdotool getwindowgeometry --shell "$setup")"
        xdotool mousemove $((X + WIDTH - 60)) $((Y + HEIGHT - 50)) click 1 # Start
        sleep 6
    elif [ -z "$main" ]; then
        for w in $(xdotool search --onlyvisible --class Ardour 2> /dev/null); do
            xdotool windowactivate --sync "$w" key Return 2> /dev/null # a note: OK
        done
    fi
done
[ -n "$main" ] || import -silent -window root "$work/start-failed.png"
[ -n "$main" ] || { result FAIL $H $F opens "Ardour did not start: $(tail -3 "$work/ardour.log")"; finish; }
sleep 3
xdotool windowactivate --sync "$main" key alt+m # the mixer
sleep 2

# The processor entries in the track's strip: the first two rows of its processor box.
strip_entry() { # N (1-based) -> "X Y" on the screen
    eval "$(xdotool getwindowgeometry --shell "$main")"
    echo "$((X + 330)) $((Y + 186 + 21 * ($1 - 1)))"
}
pwin=""
top=""
editor_shown() { xdotool search --onlyvisible --name 'Carvello.*\['"$tag"'\]' > /dev/null 2>&1; }
editor_gone() { ! xwininfo -id "$top" 2> /dev/null | grep -q IsViewable; }
open_editor() { # N: double-click the N-th Carvello in the strip, wait for its window
    local try
    for try in 1 2 3; do
        xdotool mousemove $(strip_entry "$1") click --repeat 2 --delay 80 1
        wait_for 5 editor_shown && break
    done
    editor_shown || return 1
    top=$(xdotool search --onlyvisible --name 'Carvello.*\['"$tag"'\]' | tail -1)
    for try in $(seq 25); do
        pwin=$(plugin_window "$top")
        [ -n "$pwin" ] && break
        sleep 0.2
    done
    # Away from Ardour's clock (which shows whether the transport rolls) and the mixer strip.
    eval "$(xdotool getwindowgeometry --shell "$main")"
    xdotool windowmove "$top" $((X + 670)) $((Y + 80)) 2> /dev/null
    sleep 0.3
    [ -n "$pwin" ]
}
close_editor() { # closes the plug-in window as a user does (Alt+F4 through the window manager)
    local try
    for try in 1 2 3; do
        xdotool windowactivate --sync "$top" 2> /dev/null
        xdotool key alt+F4
        wait_for 5 editor_gone && return 0
    done
    say "the plug-in window did not close"
    return 1
}
face_after() { # SECONDS FILE W H
    local until=$((SECONDS + $1)) verdict
    while :; do
        shot "$pwin" "$2" && verdict=$(face_ok "$2" "$3" "$4") && { echo "$verdict"; return 0; }
        [ $SECONDS -lt $until ] || { echo "${verdict:-no picture}"; return 1; }
        sleep 0.3
    done
}
crop_unit() { # FILE SCALE X Y W H OUT
    convert "$1" -crop "$(awk -v s="$2" -v x="$3" -v y="$4" -v w="$5" -v h="$6" 'BEGIN { printf "%dx%d+%d+%d", w*s, h*s, x*s, y*s }')" +repage "$7"
}
differs() { [ "$(compare -metric AE "$1" "$2" null: 2>&1 | cut -d' ' -f1)" -gt 20 ]; }
same() { ! differs "$@"; }
readout() { shot "$pwin" "$work/r.png" && crop_unit "$work/r.png" "${2:-1}" 87 502 180 46 "$1"; }
bypass_key() { shot "$pwin" "$work/b.png" && crop_unit "$work/b.png" "${2:-1}" 608 132 278 70 "$1"; }
# The transport rolls: Ardour's bar-and-beat clock moves.
clock() { shot "$main" "$work/c.png" && convert "$work/c.png" -crop 140x24+508+32 +repage "$1"; }
rolling() { clock "$work/c1.png"; sleep 1; clock "$work/c2.png"; differs "$work/c1.png" "$work/c2.png"; }
stopped() { ! rolling; }
rss() { ps -o rss= -p "$ardour_pid" | tr -d ' '; }

#-- opens right
if ! open_editor 1; then
    result FAIL $H $F opens "no plug-in window"
    finish
fi
check $H $F opens "100 %, $(geometry "$pwin")" -- face_after 5 "$shots/ardour-$F-100.png" 1200 800

[ -n "${HOLD:-}" ] && { say "holding: DISPLAY=$DISPLAY main=$main top=$top pwin=$pwin"; sleep 900; }

#-- size keys, and the size after a reopen
for p in 125 75; do
    w=$((1200 * p / 100)) h=$((800 * p / 100))
    scale=$(awk -v w="$(geometry "$pwin" | cut -dx -f1)" 'BEGIN { print w / 1200 }')
    click_unit "$pwin" "$scale" $(unit_size_key $p)
    sleep 1
    pwin=$(plugin_window "$top")
    top_w() { eval "$(xdotool getwindowgeometry --shell "$top")"; echo "host window ${WIDTH}x${HEIGHT}"; [ "$WIDTH" -eq "$w" ]; }
    if [ "$F" = lv2 ]; then
        check_or_limit "Ardour embeds LV2 windows through suil and does not shrink its window" \
            $H $F size-keys "$p %: plug-in window $(geometry "$pwin")" -- top_w
    else
        check $H $F size-keys "$p %: plug-in window $(geometry "$pwin")" -- top_w
    fi
    check $H $F opens "$p % after the key" -- face_after 5 "$shots/ardour-$F-$p.png" $w $h
done
close_editor
open_editor 1
check $H $F size-keys "reopened at 75 %: $(geometry "$pwin")" -- face_after 5 "$work/reopen-75.png" 900 600
click_unit "$pwin" 0.75 $(unit_size_key 100)
sleep 1
pwin=$(plugin_window "$top")

#-- keys
readout "$work/d0.png"
click_unit "$pwin" 1 $unit_plate
sleep 0.5 # the click gives the plug-in's window the keyboard a moment later
xdotool key Tab Up Up Up
sleep 0.5
readout "$work/d1.png"
check $H $F keys "click on the face, Tab, Up x3 change DRIVE" -- differs "$work/d0.png" "$work/d1.png"
check $H $F keys "... and the transport stays" -- stopped

click_unit "$pwin" 1 $unit_plate
sleep 0.5
xdotool key space
sleep 0.5
check $H $F host-keys "Space after a click on the face rolls the transport" -- rolling
xdotool key space
sleep 1

click_unit "$pwin" 1 $unit_save
sleep 0.5
xdotool type --delay 40 "Tape Echo 2"
xdotool key Return
sleep 0.5
presets="$HOME/.config/Brindle Audio/Carvello/Presets"
saved() { ls "$presets" 2> /dev/null | grep -q '^Tape Echo 2'; }
check $H $F typing "SAVE, typed \"Tape Echo 2\", Return" -- wait_for 5 saved
check $H $F typing "... and the Space in the name did not roll the transport" -- stopped

click_unit "$pwin" 1 $unit_save
sleep 0.5
shot "$pwin" "$shots/ardour-$F-save-panel.png"
xdotool key Escape
sleep 0.3
xdotool key space
sleep 0.5
check $H $F host-keys "Space after SAVE by mouse, Escape" -- rolling
xdotool key space
sleep 1

readout "$work/d2.png"
click_unit "$pwin" 1 $unit_plate
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool mousemove $((X + 130)) $((Y + 460)) click 1 # the mixer's empty group list
xdotool key Up Up
sleep 0.5
readout "$work/d3.png"
check $H $F click-elsewhere "click on the face, then in Ardour's mixer, Up x2" -- same "$work/d2.png" "$work/d3.png"

#-- 50 closes and reopens while the transport rolls
xdotool windowactivate --sync "$main" key space
sleep 1
close_editor
open_editor 1
rss0=$(rss)
t0=$SECONDS
fails=0
for i in $(seq 50); do
    case $((i % 10)) in
        3) click_unit "$pwin" 1 $unit_save; sleep 0.3 ;; # with the file panel open
        6) # during a knob drag: back to where it started, so the value is the same
            eval "$(xdotool getwindowgeometry --shell "$pwin")"
            xdotool mousemove $((X + 177)) $((Y + 374)) mousedown 1 mousemove $((X + 177)) $((Y + 330)) \
                mousemove $((X + 177)) $((Y + 374))
            ;;
    esac
    close_editor || fails=$((fails + 1))
    xdotool mouseup 1 2> /dev/null
    open_editor 1 || { fails=$((fails + 1)); say "no editor at reopen $i"; break; }
done
rss1=$(rss)
elapsed=$((SECONDS - t0))
alive() {
    kill -0 "$ardour_pid" || { echo "Ardour is gone"; return 1; }
    [ "$fails" -eq 0 ] || { echo "$fails closes or reopens failed"; return 1; }
    rolling || { echo "the transport is not rolling"; return 1; }
}
check $H $F close-reopen "50 times in ${elapsed} s, transport rolling, panel open and knob drag included" -- alive
check $H $F close-reopen "RSS after the first open $((rss0 / 1024)) MB, after 50 more $((rss1 / 1024)) MB" -- \
    test $((rss1 - rss0)) -lt 20480
click_unit "$pwin" 1 600 504 # the panel left open at the 43rd: its name field, then Escape
sleep 0.3
xdotool key Escape
sleep 0.5
check $H $F opens "after 50 reopens" -- face_after 5 "$work/after50.png" 1200 800
xdotool windowactivate --sync "$main" key space
sleep 1

#-- two instances: each window shows and drives its own; closing one leaves the other working
close_editor
open_editor 2
top2=$top pw2=$pwin
eval "$(xdotool getwindowgeometry --shell "$main")"
xdotool windowmove "$top2" $((X - 580)) $((Y + 260)) 2> /dev/null
open_editor 1
for w in $(xdotool search --onlyvisible --name 'Carvello.*\['"$tag"'\]'); do [ "$w" != "$top2" ] && top=$w; done
top1=$top pw1=$(plugin_window "$top")
sleep 0.5
pwin=$pw1 bypass_key "$work/one-0.png"
pwin=$pw2 bypass_key "$work/two-0.png"
click_unit "$pw2" 1 $unit_bypass
sleep 0.7
pwin=$pw1 bypass_key "$work/one-1.png"
pwin=$pw2 bypass_key "$work/two-1.png"
shot "$pw2" "$shots/ardour-$F-second-bypassed.png"
two_own() { differs "$work/two-0.png" "$work/two-1.png" && same "$work/one-0.png" "$work/one-1.png"; }
check $H $F two-instances "BYPASS clicked in the second window lights there only" -- two_own
top=$top1
close_editor
click_unit "$pw2" 1 $unit_bypass
sleep 0.7
pwin=$pw2 bypass_key "$work/two-2.png"
check $H $F two-instances "the first closed, the second still answers" -- same "$work/two-0.png" "$work/two-2.png"
kill -0 "$ardour_pid"
check $H $F close-reopen "Ardour still running at the end" -- kill -0 "$ardour_pid"

finish
