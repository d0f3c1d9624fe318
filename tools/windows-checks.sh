#!/usr/bin/env bash
# Runs the Windows build (tools/build-windows.sh --tests) under Wine, in a Wine prefix of its own
# made afresh below the build folder and a virtual X display:
#   1. carvello-render.exe against the Linux build's carvello-render (LINUX_BUILD, default build/):
#      the same renders must come out byte for byte the same;
#   2. the test programs (engine maths, processor, state, programs);
#   3. the hosting test: a Windows host on JUCE's VST3 hosting loads the Windows Carvello.vst3;
#   4. the Standalone's window: screenshots at 100 % and, after clicking the 150 key, at 150 %.
# Each stage prints its wall time; BUILD_DIR chooses the Windows build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${CARVELLO_IN_XVFB:-}" ]; then
    CARVELLO_IN_XVFB=1 exec xvfb-run -a -s "-screen 0 2600x1800x24" "$0" "$@"
fi
root=$PWD
build=$root/${BUILD_DIR:-build-win}
linux=$root/${LINUX_BUILD:-build}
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

# One render by both programs from the same arguments; identical files, or the largest difference.
render_case() { # name arguments...
    local name=$1
    shift
    "$linux/carvello-render" "$@" "$out/$name-linux.wav" >/dev/null
    wine "$build/carvello-render.exe" "$@" "$out/$name-windows.wav" >/dev/null
    if cmp -s "$out/$name-linux.wav" "$out/$name-windows.wav"; then
        printf '%-18s %-10s %s\n' "$name" identical 0
    else
        printf '%-18s %-10s %s\n' "$name" DIFFERENT "$(python3 tools/windows/wav.py diff "$out/$name-linux.wav" "$out/$name-windows.wav")"
        return 1
    fi
}

# 32-bit float output, so that any difference shows in full, and the default 24-bit output.
renders() {
    local input=$out/input-44k1-mono.wav status=0
    python3 tools/windows/wav.py tone "$input"
    printf '%-18s %-10s %s\n' case result "largest difference"
    render_case demo --float --demo || status=1
    render_case demo-24bit --demo || status=1
    render_case defaults-file --float "$input" || status=1
    render_case heaviest --float --drive 100 --warmth 100 --wow 100 --output 12 --character vintage --auto-gain --demo || status=1
    render_case program --float --program "Hot Drums" --demo || status=1
    render_case block-1 --float --block 1 --drive 80 --character vintage --demo || status=1
    return $status
}

unit_tests() {
    local status=0
    for program in carvello_dsp_tests carvello_tests; do
        wine "$build/$program.exe" --gtest_brief=1 >"$out/$program.log" 2>&1 || status=1
        tail -n 3 "$out/$program.log"
    done
    return $status
}

host_test() {
    wine "$build/carvello_host_tests_artefacts/Release/carvello_host_tests.exe" \
        --plugin "$artefacts/VST3/Carvello.vst3" --render "$build/carvello-render.exe" >"$out/host.log" 2>&1 ||
        { cat "$out/host.log"; return 1; }
    grep -E "^\[  (PASSED|FAILED)|tests ran" "$out/host.log"
}

standalone() {
    local launcher=$out/carvello-standalone
    printf '#!/bin/sh\nexec wine "%s"\n' "$artefacts/Standalone/Carvello.exe" >"$launcher"
    chmod +x "$launcher"
    tests/editor/standalone_window.sh "$launcher" "$out/standalone"
}

timed "Wine prefix" prefix
timed "renders" renders
timed "tests" unit_tests
timed "VST3 host" host_test
timed "Standalone window" standalone
wineserver -k || true
[ $failed -eq 0 ] && echo "windows-checks: all passed" || { echo "windows-checks: FAILED"; exit 1; }
