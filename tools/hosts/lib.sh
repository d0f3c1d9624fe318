# Shared by the host scripts in this folder (sourced, not run): a virtual display with a window
# manager, a dummy JACK server, windows found and driven with xdotool, screenshots checked with
# ImageMagick, and one line per check: "PASS|FAIL  host  format  goal  detail".

set -u
hosts_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
failures=0
pids=()

work=$(mktemp -d -t carvello-hosts.XXXXXX)
shots=${SHOTS:-$work/shots}
mkdir -p "$shots"
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config
mkdir -p "$HOME"

cleanup() {
    local pid
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do
        pid=${pids[i]}
        kill "$pid" 2> /dev/null && { timeout 5 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2> /dev/null; }
    done
    if [ -n "${KEEP:-}" ]; then echo "kept $work" >&2; else rm -rf "$work"; fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

say() { echo "$*" >&2; }

# result PASS|FAIL|LIMIT HOST FORMAT GOAL DETAIL...   (LIMIT: a documented host limitation, not counted)
result() {
    local verdict=$1
    shift
    printf '%-5s  %-8s %-5s %-22s %s\n' "$verdict" "$1" "$2" "$3" "${*:4}"
    case $verdict in PASS | LIMIT) ;; *) failures=$((failures + 1)) ;; esac
}
# check_or_limit WHY HOST FORMAT GOAL DETAIL -- command...: a failure is the host's documented limitation
check_or_limit() {
    local why=$1
    shift
    local host=$1 format=$2 goal=$3 detail=$4
    shift 5
    if out=$("$@" 2>&1); then result PASS "$host" "$format" "$goal" "$detail${out:+: $out}"; else result LIMIT "$host" "$format" "$goal" "$detail: $out ($why)"; fi
}
check() { # HOST FORMAT GOAL DETAIL -- command...: PASS when the command succeeds
    local host=$1 format=$2 goal=$3 detail=$4
    shift 5
    if out=$("$@" 2>&1); then result PASS "$host" "$format" "$goal" "$detail${out:+: $out}"; else result FAIL "$host" "$format" "$goal" "$detail: $out"; fi
}

# start_display WxH: Xvfb on a free display number and openbox on it. Never :0, which programs
# without DISPLAY (the unit tests) would otherwise reach.
start_display() {
    local n
    for n in $(seq $((200 + $$ % 500)) $((260 + $$ % 500))); do
        [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
        Xvfb ":$n" -screen 0 "${1}x24" -nolisten tcp > "$work/xvfb.log" 2>&1 &
        pids+=($!)
        export DISPLAY=:$n
        wait_for 10 xdpyinfo && break
    done
    xdpyinfo > /dev/null 2>&1 || { say "Xvfb did not start"; exit 1; }
    openbox --sm-disable > "$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null | grep -q window && break; sleep 0.1; done
}

# start_jack: a dummy JACK server of this run's own, 48 kHz, 256 frames.
start_jack() {
    export JACK_DEFAULT_SERVER=carvello-hosts-$$ JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
    jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
    pids+=($!)
    timeout 20 jack_wait -w -t 15 > /dev/null 2>&1 || { say "the dummy JACK server did not start"; exit 1; }
}

# wait_for SECONDS COMMAND...: retries the command every 0.2 s until it succeeds.
wait_for() {
    local until=$((SECONDS + $1))
    shift
    while ! "$@" > /dev/null 2>&1; do
        [ $SECONDS -lt $until ] || return 1
        sleep 0.2
    done
}

# The framework's X window holding the editor: the one named after the editor's top component
# is not reliable across wrappers, so it is the innermost mapped window of the wanted size under
# a top window. plugin_window TOPWIN -> window id (decimal), or nothing.
plugin_window() {
    xwininfo -children -tree -id "$1" 2> /dev/null |
        awk -v w="${2:-0}" -v h="${3:-0}" '
            /^ +0x[0-9a-f]+ / {
                depth = match($0, /[^ ]/)
                for (i = 1; i <= NF; i++)
                    if ($i ~ /^[0-9]+x[0-9]+\+/) {
                        split($i, g, /[x+]/)
                        if (g[1] >= 100 && g[2] >= 100 && (w == 0 || (g[1] == w && g[2] == h)) && depth > best) { best = depth; id = $1 }
                    }
            }
            END { if (id != "") printf "%d\n", id }'
}

geometry() { # WIN -> WIDTHxHEIGHT
    xwininfo -id "$1" 2> /dev/null | awk '/Width:/{ w = $2 } /Height:/{ h = $2 } END { print w "x" h }'
}

# shot WIN FILE: the window's pixels as they are on the screen.
shot() { timeout 20 import -silent -window "$1" "$2"; }

# face_ok FILE W H: the face fills the picture: the right size, no black band along an edge (the
# wrapper's own background showing where the face should be), a painted bottom-right ninth, and
# the maker's name plate where it belongs.
face_ok() {
    local file=$1 w=$2 h=$3 size bands std
    size=$(identify -format '%wx%h' "$file") || return 1
    [ "$size" = "${w}x${h}" ] || { echo "picture $size, expected ${w}x${h}"; return 1; }
    # Rows and columns that are nine tenths pure black.
    bands=$(convert "$file" -fill white +opaque black \( +clone -scale "1x${h}!" \) \( -clone 0 -scale "${w}x1!" -rotate 90 \) -delete 0 -append \
        -depth 8 txt:- | awk -F'[()]' 'NR > 1 { split($2, v, ","); if (v[1] < 26) n++ } END { print n + 0 }')
    [ "$bands" -eq 0 ] || { echo "$bands black rows or columns"; return 1; }
    std=$(convert "$file" -crop "$((w / 3))x$((h / 3))+$((w - w / 3))+$((h - h / 3))" -colorspace Gray -format '%[fx:standard_deviation]' info:)
    awk -v s="$std" 'BEGIN { exit !(s > 0.02) }' || { echo "bottom-right ninth blank (deviation $std)"; return 1; }
    local ref=$hosts_dir/../../docs/editor-modern.png rmse
    rmse=$(convert "$file" -resize 1200x800! -crop 240x100+20+20 +repage \( "$ref" -crop 240x100+20+20 +repage \) \
        -compose difference -composite -colorspace Gray -format '%[fx:sqrt(mean*mean+standard_deviation*standard_deviation)]' info:)
    awk -v r="$rmse" 'BEGIN { exit !(r < 0.08) }' || { echo "name plate differs from the face's (rmse $rmse)"; return 1; }
    echo "${w}x${h}, no band"
}

# click_unit WIN SCALE X Y: a left click at a point of the face given in its 1200 x 800 units.
click_unit() {
    xdotool mousemove --window "$1" "$(awk -v v="$3" -v s="$2" 'BEGIN { printf "%d", v * s }')" \
        "$(awk -v v="$4" -v s="$2" 'BEGIN { printf "%d", v * s }')" click 1
}

# Centres of face parts, in units.
unit_size_key() { case $1 in 75) echo "969 51" ;; 100) echo "1026 50" ;; 125) echo "1082 50" ;; 150) echo "1142 50" ;; esac; }
unit_save="723 58"
unit_load="807 58"
unit_menu="893 58"
unit_drive="177 374"
unit_bypass="747 167"
unit_plate="600 560"

finish() {
    [ "$failures" -eq 0 ] && say "all checks passed" || say "$failures check(s) failed"
    say "screenshots in $shots"
    exit $((failures > 0))
}
