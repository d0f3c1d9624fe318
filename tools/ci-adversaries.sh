#!/usr/bin/env bash
# The adversaries, after the ordinary tests: the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer, each fuzz target for a bounded time, and the state race stress under
# ThreadSanitizer. Each stage prints its wall time.
#   FUZZ_SECONDS    seconds per fuzz target (default 60)
#   STRESS_SECONDS  seconds of the race stress (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh --adversaries

fuzz_seconds=${FUZZ_SECONDS:-60}
stress_seconds=${STRESS_SECONDS:-5}
root=$PWD

# Sanitizer findings stop the run; suppressions name JUCE-internal false positives only.
export ASAN_OPTIONS="halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizers/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$root/tests/sanitizers/tsan.supp"

clang=(-DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14)

timed() {
    local name=$1 start=$SECONDS
    shift
    "$@"
    echo "ci-adversaries: $name: $((SECONDS - start)) s"
}

# One clang build serves the sanitized tests and the fuzzers: JUCE is compiled once for both.
timed "ASan+UBSan build" bash -c "
    cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Release ${clang[*]} \
          -DCARVELLO_SANITIZE=address,undefined -DCARVELLO_FUZZ=ON -DCARVELLO_BUILD_BENCH=OFF >/dev/null
    cmake --build build-asan -j2"
# Tests labelled uninstrumented-host load the plug-in into a host we do not build (jalv), which
# cannot provide the sanitizer runtime the plug-in's code calls: they run in the ordinary suite.
timed "ASan+UBSan tests" ctest --test-dir build-asan -j2 --output-on-failure -LE uninstrumented-host

# Each target starts from its committed seeds; what it finds new stays in the build folder.
for target in state_block preset_file render_options; do
    corpus=build-asan/fuzz-corpus/$target
    log=build-asan/fuzz-$target.log
    mkdir -p "$corpus"
    start=$SECONDS status=0
    build-asan/fuzz_$target -max_total_time="$fuzz_seconds" -timeout=20 -rss_limit_mb=3072 \
        -print_final_stats=1 -artifact_prefix=build-asan/fuzz-$target- \
        -dict=tests/fuzz/carvello.dict "$corpus" "tests/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    echo "ci-adversaries: fuzz_$target: $((SECONDS - start)) s"
    grep -E "DONE|^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)|^Done" "$log" || true
    if [ "$status" -ne 0 ]; then
        tail -n 80 "$log"
        echo "ci-adversaries: fuzz_$target found a fault; the input is build-asan/fuzz-$target-*"
        exit 1
    fi
done

timed "TSan build" bash -c "
    cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Release ${clang[*]} \
          -DCARVELLO_SANITIZE=thread -DCARVELLO_BUILD_BENCH=OFF >/dev/null
    cmake --build build-tsan -j2 --target carvello_race_tests"
timed "TSan race stress ${stress_seconds} s" env CARVELLO_STRESS_SECONDS="$stress_seconds" \
    build-tsan/carvello_race_tests
