#!/usr/bin/env bash
# Installs what is missing, builds with sanitizers and warnings as errors,
# runs every test and clang-tidy.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh
./tools/format.sh --check

build=${ORVIK_TEST_BUILD:-build/test}
# Every compiler warning is an error here, so that a new one fails the run.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=ON -DORVIK_WERROR=ON
cmake --build "$build"
# The README's libFuzzer build is configured (seconds), not built, so that
# its command cannot stop working unseen.
CC=clang CXX=clang++ cmake -S . -B "${ORVIK_FUZZ_BUILD:-build/fuzz}" -G Ninja -DORVIK_SANITIZE=ON >/dev/null
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
# Most of the test programs' time is spent waiting (servers starting, session
# time-outs, PAM's delay after a refused password): run twice as many as there
# are processors.
ctest --test-dir "$build" --output-on-failure -j "$(($(nproc) * 2))" "$@"
# clang-tidy with the checks the sources pass (tools/lint-pending.txt lists the
# others), so that a new warning fails the run. Over every source it costs
# about a third of the build's processor time again, more than a machine of
# two or three processors has to spare: there it runs only with ORVIK_LINT=1.
# ORVIK_LINT=0 leaves it out anywhere.
lint=${ORVIK_LINT:-auto}
if [ "$lint" = 1 ] || { [ "$lint" = auto ] && [ "$(nproc)" -ge 4 ]; }; then
  ./tools/lint.sh --passing
fi
