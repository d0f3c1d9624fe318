#!/usr/bin/env bash
# Runs the built LV2 plug-in in jalv under a private dummy JACK server: jalv must instantiate it,
# list its seven controls, restore a saved state (jalv -l) and quit cleanly after each run.
#   jalv_session.sh LV2_BUNDLE URI HOST_TESTS_EXECUTABLE
# The host test executable writes the state folder, wrapped as the plug-in's LV2 wrapper stores it.
# jalv 1.6's console prints a port value for every control, so it shows 0 for the plug-in's
# parameters, which are properties: the values themselves are checked by the bare LV2 host test.
set -u
bundle=$1 uri=$2 hosttests=$3

work=$(mktemp -d -t carvello-jalv.XXXXXX)
server=carvello-test-$$-$RANDOM
jackd_pid=""
jalv_pid=""
cleanup() {
    exec 3>&- 2>/dev/null
    for pid in $jalv_pid $jackd_pid; do
        kill "$pid" 2>/dev/null && { timeout 5 tail --pid="$pid" -f /dev/null || kill -9 "$pid" 2>/dev/null; }
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
trap '' PIPE
fail() { echo "FAIL: $*" >&2; exit 1; }

export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
export LV2_PATH=$work/lv2 HOME=$work/home
mkdir -p "$LV2_PATH" "$HOME"
cp -a "$bundle" "$LV2_PATH/"

jackd --no-realtime -n "$server" -d dummy -r 48000 -p 256 > "$work/jackd.log" 2>&1 &
jackd_pid=$!
timeout 20 jack_wait -w -t 15 > /dev/null 2>&1 || { cat "$work/jackd.log" >&2; fail "the dummy JACK server did not start"; }

# controls_after NAME EXPECTED [jalv options]: asks jalv for its controls until their symbols are
# EXPECTED (sorted, one a line) or 15 s pass; the last answer is kept in NAME.txt.
controls_after() {
    local name=$1 expected=$2 answer=""; shift 2
    rm -f "$work/in"; mkfifo "$work/in"
    jalv -n "carvello-$name" "$@" "$uri" < "$work/in" > "$work/$name.log" 2>&1 &
    jalv_pid=$!
    exec 3> "$work/in"
    for _ in $(seq 60); do
        sleep 0.25
        kill -0 "$jalv_pid" 2>/dev/null || break
        echo controls >&3
        sleep 0.1
        answer=$(sed 's/^> //' "$work/$name.log" | grep -E '^carvello_[A-Za-z]+ = ' | tail -n 7 | sed 's/ = .*//' | sort)
        [ "$answer" = "$expected" ] && break
    done
    echo "$answer" > "$work/$name.txt"
    exec 3>&-
    timeout 10 tail --pid="$jalv_pid" -f /dev/null || fail "jalv did not quit ($name)"
    wait "$jalv_pid"; local status=$?
    jalv_pid=""
    [ "$answer" = "$expected" ] ||
        fail "$name: jalv shows"$'\n'"$answer"$'\n'"expected"$'\n'"$expected"$'\n'"jalv said:"$'\n'"$(cat "$work/$name.log")"
    [ $status -eq 0 ] || fail "$name: jalv exited with $status"$'\n'"$(cat "$work/$name.log")"
    ! grep -q "Failed to load state" "$work/$name.log" || fail "$name: jalv could not load the state"
    echo "$name: jalv ran the plug-in and quit cleanly"
}

symbols=$(printf 'carvello_%s\n' drive warmth wowFlutter outputDb character autoGain bypass | sort)
controls_after instantiated "$symbols"

"$hosttests" --write-lv2-state "$work/state" --uri "$uri" || fail "could not write the state folder"
controls_after restored "$symbols" -l "$work/state"
