#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
# CI sets CARVELLO_WERROR=ON: a warning in our own code fails the run.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DCARVELLO_WERROR="${CARVELLO_WERROR:-OFF}"
cmake --build build -j2
ctest --test-dir build -j2 --output-on-failure
