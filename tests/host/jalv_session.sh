#!/usr/bin/env bash
# Runs the built LV2 plug-in in jalv under a private dummy JACK server: jalv must instantiate it,
# show its seven controls at their true values after instantiation and after restoring a saved
# state (jalv -l), load a state saved by earlier builds, and quit cleanly after each run.
#   jalv_session.sh LV2_BUNDLE URI HOST_TESTS_EXECUTABLE
# The host test executable writes the state folders.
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

# controls_after NAME EXPECTED [jalv options]: asks jalv for its controls until they are EXPECTED
# ("symbol = value" sorted, one a line; only the symbols when EXPECTED has no "=") or 15 s pass;
# the last answer is kept in NAME.txt.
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
        answer=$(sed 's/^> //' "$work/$name.log" | grep -E '^(drive|warmth|wowFlutter|outputDb|character|autoGain|bypass) = ' | tail -n 7 | sort)
        case $expected in *=*) ;; *) answer=$(echo "$answer" | sed 's/ = .*//') ;; esac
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

values() {  # symbol=value pairs on top of the defaults, as jalv prints them, sorted
    local -A v=([drive]=35 [warmth]=50 [wowFlutter]=20 [outputDb]=0 [character]=0 [autoGain]=0 [bypass]=0)
    local pair
    for pair in "$@"; do v[${pair%%=*}]=${pair#*=}; done
    for symbol in "${!v[@]}"; do printf '%s = %.6f\n' "$symbol" "${v[$symbol]}"; done | sort
}
controls_after instantiated "$(values)"

"$hosttests" --write-lv2-state "$work/state" --uri "$uri" || fail "could not write the state folder"
controls_after restored "$(values drive=80 outputDb=-3.5 character=1)" -l "$work/state"

# A state saved with earlier builds carries no port values, so jalv keeps its own; the plug-in
# takes the values from the state (the bare LV2 host test checks them).
"$hosttests" --write-lv2-state "$work/old-state" --uri "$uri" --old || fail "could not write the old state folder"
controls_after restored-old "$(values | sed 's/ = .*//')" -l "$work/old-state"
