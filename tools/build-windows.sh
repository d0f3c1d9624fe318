#!/usr/bin/env bash
# Builds Carvello for 64-bit Windows on Debian, with MinGW-w64 (cmake/WindowsToolchain.cmake):
#   tools/build-windows.sh [--tests] [--package] [TARGET ...]
# Without targets: the VST3, the Standalone, carvello-render and carvello-measure, into
# build-win/Carvello_artefacts/Release/ and build-win/. --tests adds the test programs that run
# under Wine (tools/windows-checks.sh runs them); --package writes build-win/Carvello-VERSION-win64.zip.
# BUILD_DIR chooses another build folder. Debian's JUCE modules include the system's zlib, libpng,
# libjpeg and libFLAC; for Windows they are built here from Debian's source packages, once per
# build folder (zlib comes ready-made from libz-mingw-w64-dev).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=$(realpath -m "${BUILD_DIR:-build-win}")
tests=OFF package=0 targets=()
for argument in "$@"; do
    case "$argument" in
        --tests) tests=ON ;;
        --package) package=1 ;;
        -*) echo "unknown option $argument" >&2; exit 2 ;;
        *) targets+=("$argument") ;;
    esac
done
if [ ${#targets[@]} -eq 0 ]; then
    targets=(Carvello_VST3 Carvello_Standalone carvello-render carvello-measure)
    [ "$tests" = OFF ] || targets+=(carvello_dsp_tests carvello_tests carvello_host_tests)
fi

tools/setup.sh --windows
toolchain=$root/cmake/WindowsToolchain.cmake
deps=$build/deps
prefix=$deps/prefix
jobs=${JOBS:-2}

# The libraries' sources through apt, from a source list of this build's own: the machine's apt
# configuration stays as it is.
fetch_sources() {
    local apt=$deps/apt
    mkdir -p "$apt/parts" "$apt/lists/partial" "$apt/cache/archives/partial" "$deps/src"
    cat >"$apt/parts/debian-sources.sources" <<EOF
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    local options=(-o Dir::Etc::SourceList="$apt/none.list" -o Dir::Etc::SourceParts="$apt/parts"
                   -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root)
    apt-get -qq "${options[@]}" update
    (cd "$deps/src" && apt-get -qq "${options[@]}" source libpng1.6 libjpeg-turbo flac >/dev/null)
}

# Static libraries only, installed into one prefix that cmake/Windows.cmake reads.
build_library() {
    local name=$1 source=$2
    shift 2
    cmake -S "$source" -B "$deps/build-$name" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_INSTALL_PREFIX="$prefix" "$@" >"$deps/$name.log"
    cmake --build "$deps/build-$name" -j"$jobs" >>"$deps/$name.log"
}

if [ ! -f "$prefix/done" ]; then
    fetch_sources
    source_of() { find "$deps/src" -maxdepth 1 -type d -name "$1-*" | head -n 1; }
    zlib=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)
    build_library png "$(source_of libpng1.6)" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
                  -DPNG_EXECUTABLES=OFF "${zlib[@]}"
    cmake --install "$deps/build-png" >>"$deps/png.log"
    build_library flac "$(source_of flac)" -DBUILD_SHARED_LIBS=OFF -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
                  -DBUILD_EXAMPLES=OFF -DBUILD_TESTING=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF \
                  -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
    cmake --install "$deps/build-flac" >>"$deps/flac.log"
    # libjpeg-turbo's own install wants its programs too: the library and its headers by hand.
    jpeg=$(source_of libjpeg-turbo)
    build_library jpeg "$jpeg" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
    cp "$deps/build-jpeg/libjpeg.a" "$prefix/lib/"
    cp "$jpeg/jpeglib.h" "$jpeg/jmorecfg.h" "$jpeg/jerror.h" "$jpeg/jpegint.h" "$deps/build-jpeg/jconfig.h" "$prefix/include/"
    # JUCE's JPEG reader declares boolean inside a namespace of its own, which jconfig.h skips
    # when windows.h came first (as it does in JUCE): the same type, declared in any case.
    sed -i -e '/#ifndef __RPCNDR_H__/,/#endif/{/#ifndef\|#endif/d}' "$prefix/include/jconfig.h"
    touch "$prefix/done"
fi

cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
      -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 -DCARVELLO_WINDOWS_DEPS="$prefix" \
      -DCARVELLO_WERROR="${CARVELLO_WERROR:-OFF}" -DCARVELLO_BUILD_BENCH=OFF -DCARVELLO_BUILD_TESTS="$tests" >/dev/null
cmake --build "$build" -j"$jobs" --target "${targets[@]}"

if [ "$package" -eq 1 ]; then
    cmake --build "$build" --target carvello-windows-zip
fi
