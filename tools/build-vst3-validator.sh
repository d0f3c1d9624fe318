#!/usr/bin/env bash
# Builds Steinberg's VST3 validator from a checkout of the VST3 SDK (steinbergmedia/vst3sdk with
# its submodules base, cmake, pluginterfaces and public.sdk; vstgui4 is not needed). Only the
# validator is built: no VSTGUI, no example plug-ins, no hosting samples (the editor host needs
# gtkmm).
#   tools/build-vst3-validator.sh SDK_CHECKOUT_DIR [BUILD_DIR]
# BUILD_DIR defaults to SDK_CHECKOUT_DIR/build-validator; the validator ends up in
# BUILD_DIR/bin/Release/validator, and its path is printed last.
set -euo pipefail

[ $# -ge 1 ] || { echo "usage: $0 SDK_CHECKOUT_DIR [BUILD_DIR]" >&2; exit 2; }
sdk=$(cd "$1" && pwd)
build=${2:-$sdk/build-validator}
for part in base cmake pluginterfaces public.sdk; do
    [ -n "$(ls -A "$sdk/$part" 2>/dev/null)" ] ||
        { echo "$sdk/$part is empty: check out the SDK's submodules first" >&2; exit 1; }
done

cmake -S "$sdk" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DSMTG_ENABLE_VSTGUI_SUPPORT=OFF \
      -DSMTG_ENABLE_VST3_PLUGIN_EXAMPLES=OFF \
      -DSMTG_ENABLE_VST3_HOSTING_EXAMPLES=OFF \
      -DSMTG_RUN_VST_VALIDATOR=OFF \
      -DSMTG_CREATE_PLUGIN_LINK=OFF > "$build.configure.log" 2>&1 ||
    { cat "$build.configure.log" >&2; exit 1; }
cmake --build "$build" --config Release --target validator -j"$(nproc)"

validator=$(find "$build/bin" -type f -name validator -perm -u+x | head -n 1)
[ -n "$validator" ] || { echo "the build made no validator" >&2; exit 1; }
echo "$validator"
