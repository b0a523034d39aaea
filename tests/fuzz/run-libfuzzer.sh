#!/bin/sh
# Runs a libFuzzer program for a bounded number of inputs on a copy of its seed
# folder in a temporary folder (libFuzzer adds new inputs to its first folder,
# and a crashing input is printed in the output).
#     run-libfuzzer.sh <fuzzer> <inputs> <seed folder>
set -eu
fuzzer=$1
runs=$2
seeds=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/corpus"
"$fuzzer" -runs="$runs" -max_len=65536 -artifact_prefix="$work/" \
    -print_final_stats=1 "$work/corpus" "$seeds"
