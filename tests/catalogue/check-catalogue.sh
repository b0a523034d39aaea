#!/bin/sh
# Every failure is answered through a named function of the answer catalogue
# (plugins/support/Reply), which fixes its own HTTP status, code and text:
# no source outside plugins/support calls a `failure(` member, the form that
# takes them from the caller. Prints each such call under the given source
# root (build folders left out) and fails when there is one.
set -u
root=${1:?usage: check-catalogue.sh <source root>}
cd "$root" || exit 2

breaches=$(
    find . \( -path ./build -o -path ./.git \) -prune -o \
        -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print |
    sed 's|^\./||' |
    sort |
    while IFS= read -r file; do
        case "$file" in
        plugins/support/*) continue ;;
        esac
        grep -n '\(\.\|->\)[[:space:]]*failure[[:space:]]*(' "$file" | sed "s|^|$file:|"
    done
)
if [ -n "$breaches" ]; then
    printf '%s\n' "$breaches"
    echo "failures answered outside the catalogue: give each a named function in plugins/support/Reply" >&2
    exit 1
fi
exit 0
