#!/usr/bin/env bash
# Runs the Windows build (tools/build-windows.sh --tests) under Wine, in a Wine prefix of its own
# made afresh below the build folder and a virtual X display:
#   1. carvello-render.exe against the Linux build's carvello-render (LINUX_BUILD, default build/):
#      the same renders must come out byte for byte the same;
#   2. the test programs (engine maths, processor, state, programs);
#   3. the hosting test: a Windows host on JUCE's VST3 hosting loads the Windows Carvello.vst3;
#   4. the Standalone's window: screenshots at 100 % and, after clicking the 150 key, at 150 %.
#   5. the Standalone's controls: a knob drag and a key click change what they should.
# Each stage prints its wall time; BUILD_DIR chooses the Windows build folder. Stage names as
# arguments run only those: renders maths tests host window controls.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CARVELLO_IN_XVFB:-}" ]; then
    CARVELLO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 2600x1800x24" "$0" "$@"
fi
root=$PWD
build=$(realpath -m "${BUILD_DIR:-build-win}")
linux=$(realpath -m "${LINUX_BUILD:-build}")
out=$build/wine-checks
artefacts=$build/Carvello_artefacts/Release

export WINEPREFIX=$build/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
rm -rf "$WINEPREFIX" "$out"
mkdir -p "$out"
failed=0

timed() {
    local name=$1 start=$SECONDS status=0
    shift
    "$@" || status=$?
    echo "windows-checks: $name: $((SECONDS - start)) s$([ $status -eq 0 ] || echo ", FAILED")"
    [ $status -eq 0 ] || failed=1
}

prefix() { wineboot --init >/dev/null 2>&1 && wineserver -w; }

# One render by both programs from the same arguments: identical files, or no sample more than
# 1e-6 apart. The two systems' maths libraries round exp, log10, pow, tanh, sin and cos
# differently in the last bit for some inputs (tools/windows/MathsLibraryCompare.cpp counts
# them), which can move a float sample by one step where the engine calls them.
render_case() { # name arguments...
    local name=$1
    shift
    "$linux/carvello-render" "$@" "$out/$name-linux.wav" >/dev/null
    wine "$build/carvello-render.exe" "$@" "$out/$name-windows.wav" >/dev/null
    local difference status=0
    if cmp -s "$out/$name-linux.wav" "$out/$name-windows.wav"; then
        printf '%-18s %-16s %s\n' "$name" identical 0
        return 0
    fi
    difference=$(python3 tools/windows/wav.py diff "$out/$name-linux.wav" "$out/$name-windows.wav") || status=1
    printf '%-18s %-16s %s\n' "$name" "$([ $status -eq 0 ] && echo "within 1e-6" || echo DIFFERENT)" "$difference"
    return $status
}

# 32-bit float output, so that any difference shows in full, and the default 24-bit output.
renders() {
    local input=$out/input-44k1-mono.wav status=0
    python3 tools/windows/wav.py tone "$input"
    printf '%-18s %-16s %s\n' case result "largest difference"
    render_case demo --float --demo || status=1
    render_case demo-24bit --demo || status=1
    render_case defaults-file --float "$input" || status=1
    render_case heaviest --float --drive 100 --warmth 100 --wow 100 --output 12 --character vintage --auto-gain --demo || status=1
    render_case program --float --program "Hot Drums" --demo || status=1
    render_case block-1 --float --block 1 --drive 80 --character vintage --demo || status=1
    return $status
}

# How often the two maths libraries round differently, function by function.
maths_libraries() {
    g++ -O2 -std=c++17 tools/windows/MathsLibraryCompare.cpp -o "$out/maths-compare"
    x86_64-w64-mingw32-g++-posix -O2 -std=c++17 -static tools/windows/MathsLibraryCompare.cpp -o "$out/maths-compare.exe"
    "$out/maths-compare" write "$out/maths-linux.bin"
    wine "$out/maths-compare.exe" read "$out/maths-linux.bin"
}

unit_tests() {
    local status=0
    for program in carvello_dsp_tests carvello_tests; do
        wine "$build/$program.exe" --gtest_brief=1 >"$out/$program.log" 2>&1 || status=1
        tail -n 3 "$out/$program.log"
    done
    return $status
}

# The module file inside the bundle: JUCE 7.0.5's VST3 hosting on Windows opens module files only
# (Windows hosts find it in Contents/x86_64-win themselves).
host_test() {
    wine "$build/carvello_host_tests_artefacts/Release/carvello_host_tests.exe" \
        --plugin "$artefacts/VST3/Carvello.vst3/Contents/x86_64-win/Carvello.vst3" --render "$build/carvello-render.exe" >"$out/host.log" 2>&1 ||
        { cat "$out/host.log"; return 1; }
    grep -E "^\[  (PASSED|FAILED)|tests ran" "$out/host.log"
}

standalone() {
    local launcher=$out/carvello-standalone
    printf '#!/bin/sh\nexec wine "%s"\n' "$artefacts/Standalone/Carvello.exe" >"$launcher"
    chmod +x "$launcher"
    tests/editor/standalone_window.sh "$launcher" "$out/standalone"
}

# The Standalone's controls take the mouse under Wine: a drag up on DRIVE changes its readout, a
# click on AUTOGAIN lights its lamp, and nothing else on the face changes with them. Places in
# surface units at 100 %; the face sits at the bottom of the window, centred.
standalone_controls() {
    local shots=$out/standalone-controls win="" pid
    mkdir -p "$shots"
    wine "$artefacts/Standalone/Carvello.exe" >"$shots/standalone.log" 2>&1 &
    pid=$!
    for _ in $(seq 1 150); do
        win=$(xdotool search --onlyvisible --name '^Carvello$' 2>/dev/null | head -1) && [ -n "$win" ] && break
        sleep 0.2
    done
    [ -n "$win" ] || { echo "no Carvello window appeared"; kill $pid; return 1; }
    sleep 3
    eval "$(xdotool getwindowgeometry --shell "$win")"
    local left=$(((WIDTH - 1200) / 2)) top=$((HEIGHT - 800 - (WIDTH - 1200) / 2))
    face() { import -window "$win" -crop "1200x800+$left+$top" +repage "$shots/$1.png"; }
    # Pixels that differ between two shots inside one rectangle of the face (w h x y).
    changed() {
        convert "$shots/$1.png" -crop "$3x$4+$5+$6" +repage "$shots/a.png"
        convert "$shots/$2.png" -crop "$3x$4+$5+$6" +repage "$shots/b.png"
        compare -metric AE "$shots/a.png" "$shots/b.png" null: 2>&1 || true
    }

    face before
    xdotool mousemove --window "$win" $((left + 178)) $((top + 371)) mousedown 1
    for _ in $(seq 1 8); do xdotool mousemove_relative --sync -- 0 -10; sleep 0.1; done
    xdotool mouseup 1
    sleep 1
    face drive
    xdotool mousemove --window "$win" $((left + 460)) $((top + 166))
    sleep 0.5
    xdotool click 1
    sleep 1
    face autogain
    kill $pid
    wait $pid 2>/dev/null || true

    local readout lamp drive_elsewhere
    readout=$(changed before drive 190 56 83 497)
    lamp=$(changed drive autogain 40 40 332 146)
    drive_elsewhere=$(changed before drive 570 80 320 130)
    echo "DRIVE readout: $readout pixels changed; AUTOGAIN lamp: $lamp; keys row under the drag: $drive_elsewhere"
    [ "${readout%%.*}" -gt 200 ] && [ "${lamp%%.*}" -gt 20 ] && [ "${drive_elsewhere%%.*}" -eq 0 ]
}

stages=("$@")
[ ${#stages[@]} -gt 0 ] || stages=(renders maths tests host window controls)
timed "Wine prefix" prefix
for stage in "${stages[@]}"; do
    case "$stage" in
        renders) timed "renders" renders ;;
        maths) timed "maths libraries" maths_libraries ;;
        tests) timed "tests" unit_tests ;;
        host) timed "VST3 host" host_test ;;
        window) timed "Standalone window" standalone ;;
        controls) timed "Standalone controls" standalone_controls ;;
        *) echo "unknown stage $stage"; exit 2 ;;
    esac
done
wineserver -k || true
[ $failed -eq 0 ] && echo "windows-checks: all passed" || { echo "windows-checks: FAILED"; exit 1; }
