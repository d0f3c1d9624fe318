#!/usr/bin/env bash
# Installs the Debian packages that building, testing and rendering need.
# --docs adds what tools/docs/make-plots.sh needs; --adversaries adds the compiler and runtimes of
# the sanitizer and fuzzing builds (tools/ci-adversaries.sh); --art adds what the artwork generator
# needs (tools/art); --windows adds the MinGW-w64 cross compiler, Wine and what
# tools/build-windows.sh and tools/windows-checks.sh need. The quick-start commands do without them.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache
    juce-modules-source juce-tools
    libflac-dev libvorbis-dev libogg-dev libfontconfig1-dev libxcursor-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    lv2-dev lilv-utils sordi jalv jackd2 lv2file ecasound
    gstreamer1.0-tools gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
    xvfb xauth xdotool x11-utils openbox imagemagick valgrind
    file help2man clang-format-14
)
for option in "$@"; do
    case "$option" in
        --docs) packages+=(gnuplot-nox) ;;
        --adversaries) packages+=(clang-14 libclang-rt-14-dev llvm-14) ;;
        --art) packages+=(blender python3-numpy python3-pil python3-scipy) ;;
        --windows) packages+=(g++-mingw-w64-x86-64-posix mingw-w64 libz-mingw-w64-dev wine wine64 dpkg-dev python3) ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
