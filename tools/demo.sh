#!/usr/bin/env bash
# Builds the renderer and runs the built-in demo clip through the plug-in's real processor.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j2 --target carvello-render
build/carvello-render --demo build/demo-carvello.wav "$@"
echo "Wrote build/demo-carvello.wav"
