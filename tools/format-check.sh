#!/usr/bin/env bash
# Checks that C++ files keep to .clang-format, changing nothing: every C++ file git tracks, or
# the files named. Exits non-zero and names each place that differs.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" > /dev/null; then
    echo "format-check: $formatter not found (set CLANG_FORMAT)" >&2
    exit 2
fi
if [ $# -gt 0 ]; then
    files=("$@")
else
    mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
fi
"$formatter" --style=file --dry-run --Werror "${files[@]}"
