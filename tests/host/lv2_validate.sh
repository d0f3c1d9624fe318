#!/usr/bin/env bash
# Runs the LV2 validator (lv2_validate) on the bundle's data files: it must report no error and no
# warning.
#   lv2_validate.sh LV2_BUNDLE
set -u
bundle=$1
files=("$bundle"/*.ttl)
[ -e "${files[0]}" ] || { echo "FAIL: no .ttl files in $bundle" >&2; exit 1; }
output=$(lv2_validate "${files[@]}" 2>&1)
status=$?
echo "$output"
[ $status -eq 0 ] || { echo "FAIL: lv2_validate exited with $status" >&2; exit 1; }
if grep -qiE '^[[:space:]]*(error|warning)' <<< "$output" || ! grep -q '^Found 0 errors' <<< "$output"; then
    echo "FAIL: lv2_validate reported errors or warnings" >&2
    exit 1
fi
echo "lv2_validate: ${#files[@]} files, no error, no warning"
