#!/usr/bin/env bash
# Builds the project with ThreadSanitizer (in build/tsan) and runs the test
# suite under it; arguments go to ctest (e.g. -R HostLogin, -L e2e). A race
# report makes its program exit with 66, so its test fails; every report of
# every process (the server behind nginx included) is written under
# <build>/tsan-reports and printed at the end, and any report fails the run.
# Not part of ./test.sh: the run takes several times as long.
#
#   tools/tsan.sh                 # everything
#   ORVIK_JOBS=4 tools/tsan.sh -R 'Pam|Log'
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ORVIK_TSAN_BUILD:-build/tsan}
jobs=${ORVIK_JOBS:-$(nproc)}
# The build links libcrypt into the utility library (see utils/system.cmake):
# PAM modules load it later, and the sanitizer's crypt interceptor finds the
# real function only in libraries present at start-up.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=thread
cmake --build "$build" -j "$jobs"
case $build in
/*) reports=$build/tsan-reports ;;
*) reports=$PWD/$build/tsan-reports ;;
esac
rm -rf "$reports"
mkdir -p "$reports"
export TSAN_OPTIONS="suppressions=$PWD/tools/tsan.supp second_deadlock_stack=1 log_path=$reports/report ${TSAN_OPTIONS:-}"
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
if compgen -G "$reports/report.*" >/dev/null; then
  cat "$reports"/report.*
  echo "ThreadSanitizer reports: $(ls "$reports" | wc -l) process(es), kept in $reports" >&2
  exit 1
fi
echo "ThreadSanitizer: no reports"
exit "$status"
