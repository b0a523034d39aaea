#!/bin/sh
# The id kinds of a request target against one planted breach: the source
# must compile as it stands and must fail to compile with the breach, on the
# line that plants it.
set -u
usage='usage: check-id-kinds.sh <compiler> <source tree> <exports dir> <case>'
compiler=${1:?$usage}
tree=${2:?$usage}
exports=${3:?$usage}
case=${4:?$usage}
source="$tree/tests/plugins/framework/IdKindsPlanted.cpp"
out=$(mktemp)
trap 'rm -f "$out"' EXIT

compile() { "$compiler" -std=c++17 -fsyntax-only -I"$tree" -I"$exports" "$@" "$source" >"$out" 2>&1; }

if ! compile; then
    echo "the source does not compile without a breach:"
    cat "$out"
    exit 1
fi
if compile "-DPLANT_$case"; then
    echo "the planted breach '$case' compiles"
    exit 1
fi
line=$(grep -n "defined(PLANT_$case)" "$source" | cut -d: -f1)
if [ -z "$line" ]; then
    echo "no breach named '$case'"
    exit 1
fi
line=$((line + 1))
if ! grep -q "IdKindsPlanted.cpp:$line:[0-9]*: error" "$out"; then
    echo "the breach '$case' fails elsewhere than on line $line:"
    cat "$out"
    exit 1
fi
