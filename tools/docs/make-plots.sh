#!/usr/bin/env bash
# Measures the built processor with carvello-measure and draws the manual's plots (docs/plots/).
#
#   tools/docs/make-plots.sh [--no-build] [BUILD_FOLDER [CSV_FOLDER]]
#
# BUILD_FOLDER defaults to build; carvello-measure is brought up to date there first unless
# --no-build is given. The CSV files go to CSV_FOLDER (default BUILD_FOLDER/measurements).
set -euo pipefail

build_first=1
if [ "${1:-}" = "--no-build" ]; then
    build_first=0
    shift
fi

root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath -m "${1:-$root/build}")"
data="$(realpath -m "${2:-$build/measurements}")"
plots="$root/docs/plots"

"$root/tools/setup.sh" --docs

if [ "$build_first" -eq 1 ]; then
    [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release
    cmake --build "$build" -j2 --target carvello-measure
fi
if [ ! -x "$build/carvello-measure" ]; then
    echo "make-plots: $build/carvello-measure is missing; build it or leave out --no-build" >&2
    exit 1
fi

mkdir -p "$data" "$plots"
# The folder is the script's own: earlier results in it are replaced.
"$build/carvello-measure" --force "$data" >/dev/null

# The spectrograms arrive as one row per frame with a column per bin; gnuplot's image style
# wants one point per line, frames separated by blank lines.
for character in modern vintage; do
    awk -F, 'NR == 1 { for (i = 2; i <= NF; ++i) hz[i] = $i; next }
             { for (i = 2; i <= NF; ++i) print $1, hz[i], $i; print "" }' \
        "$data/aliasing-$character.csv" > "$data/aliasing-$character.dat"
done

gnuplot -e "data='$data'; plots='$plots'" "$root/tools/docs/plots.gp"
echo "Wrote the plots to $plots"
