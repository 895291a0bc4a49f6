#!/usr/bin/env bash
# tools/release.sh must refuse, before it builds anything, a version that copies of this tree's version would
# not take for newer: their check compares parts as whole numbers, and only as many as the installed version has.
set -uo pipefail
source_dir=${1:?source folder}
version=$(sed -n 's/^set(ORVANA_VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || { echo "no version in $source_dir/CMakeLists.txt"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'not a key\n' >"$work/key"

major=${version%%.*} minor=${version#*.}
refused=("$version.1" "$version")
# Against 2.73, 2.8 reads like a newer version, but 8 is less than 73.
if [[ $version == *.* && ${#minor} -ge 2 && ${minor:0:1} -lt 9 ]]; then
    refused+=("$major.$((${minor:0:1} + 1))")
fi

failed=0
for candidate in "${refused[@]}"; do
    "$source_dir/tools/release.sh" "$candidate" "$work/key" "$work/out" --url http://127.0.0.1/orvana/update.htm \
        --build-dir "$work/build" >"$work/stdout" 2>"$work/stderr"
    status=$?
    if [ $status -eq 0 ]; then
        echo "FAIL: $candidate accepted"; failed=1
    fi
    if ! grep -q "would not see $candidate as newer than $version" "$work/stderr"; then
        echo "FAIL: $candidate: no clear message; stderr was:"; cat "$work/stderr"; failed=1
    fi
    if [ -e "$work/build" ] || [ -e "$work/out" ]; then
        echo "FAIL: $candidate: a build or output was started"; failed=1
    fi
    rm -rf "$work/build" "$work/out"
done

# A newer version passes this check (and stops later, at the key that is no key).
"$source_dir/tools/release.sh" "$major.$((${minor%%.*} + 1))" "$work/key" "$work/out" \
    --url http://127.0.0.1/orvana/update.htm --build-dir "$work/build" >/dev/null 2>"$work/stderr"
if grep -q "as newer than" "$work/stderr"; then
    echo "FAIL: a newer version was refused"; cat "$work/stderr"; failed=1
fi
[ $failed -eq 0 ] && echo "release.sh refuses ${refused[*]} against $version"
exit $failed
