#!/usr/bin/env bash
# Runs the test suite of an existing build the way ./test.sh runs it (the same
# ASAN_OPTIONS, UBSAN_OPTIONS and -j) while a CPU hog keeps every processor
# this script may use busy, for a number of rounds; stops at the first round
# that fails and names the tests that failed. It finds the tests that hold
# only on an idle machine: a fixed sleep, a short retry count or a receive
# timeout of a few seconds. It builds nothing: run ./test.sh first.
#
#   tools/stress-test.sh                      # 3 rounds on build/test (or $ORVIK_TEST_BUILD)
#   tools/stress-test.sh 1 -R E2E             # one round; arguments after the count go to ctest
#   taskset -c 0,1 tools/stress-test.sh 1     # a two-processor machine
#
# The hog is stress-ng when it is installed, otherwise shell busy loops; there
# are four per processor of the script's affinity (nproc), or
# ORVIK_STRESS_HOGS of them. One per processor slows the suite too little to
# show what a machine shared with builds shows (a load of two to four times
# its processors made one test program six times slower than on an idle one).
# The hogs end with the script (the busy loops also by themselves once it is
# gone; stress-ng after four hours at most). Each round's ctest output is
# kept in <build>/stress-test/.
set -euo pipefail
# Job control: each background job (ctest, a hog) gets a process group of its own.
set -m
cd "$(dirname "$0")/.."

rounds=3
if [ $# -gt 0 ]; then
  rounds=$1
  shift
fi
case $rounds in
'' | *[!0-9]* | 0)
  echo "usage: $0 [rounds] [ctest arguments...]  (rounds: a positive number, default 3)" >&2
  exit 2
  ;;
esac

build=${ORVIK_TEST_BUILD:-build/test}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "no test build in $build: run ./test.sh (or set ORVIK_TEST_BUILD) first" >&2
  exit 2
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
cpus=$(nproc)
jobs=$((cpus * 2))
hogs=${ORVIK_STRESS_HOGS:-$((cpus * 4))}
logs=$build/stress-test
mkdir -p "$logs"

hog_pids=()
ctest_pid=
stop_hogs() {
  local pid
  if [ -n "$ctest_pid" ]; then
    # ctest, the test programs and the servers they started (nginx, the
    # program) share ctest's process group.
    kill -TERM -- "-$ctest_pid" 2>/dev/null || true
    wait "$ctest_pid" 2>/dev/null || true
    ctest_pid=
  fi
  for pid in "${hog_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${hog_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  hog_pids=()
}
trap stop_hogs EXIT
trap 'echo "stopped by a signal" >&2; exit 130' INT
trap 'echo "stopped by a signal" >&2; exit 143' TERM

# The hog of one round: at most as long as a round may take (ctest's own
# limit per test program is 15 minutes; a round of the whole suite takes a few).
start_hogs() {
  local limit=$((4 * 3600)) i
  if command -v stress-ng >/dev/null; then
    stress-ng --cpu "$hogs" --timeout "$limit" --quiet &
    hog_pids+=($!)
  else
    local parent=$$
    for ((i = 0; i < hogs; i++)); do
      # Busy until killed, the time limit passes, or this script is gone
      # (kill -0 is a shell builtin: the loop starts no process).
      (
        end=$((SECONDS + limit))
        while ((SECONDS < end)) && kill -0 "$parent" 2>/dev/null; do
          for ((n = 0; n < 100000; n++)); do :; done
        done
      ) &
      hog_pids+=($!)
    done
  fi
}

hog_name=$(command -v stress-ng >/dev/null && echo "stress-ng --cpu $hogs" || echo "$hogs shell busy loops")
for ((round = 1; round <= rounds; round++)); do
  log=$logs/round-$round.log
  echo "== round $round of $rounds: ctest -j $jobs on $cpus processor(s) beside $hog_name (output: $log)"
  start_hogs
  started=$SECONDS
  status=0
  # In the background, so that a signal to this script stops the round at once.
  ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" >"$log" 2>&1 &
  ctest_pid=$!
  wait "$ctest_pid" || status=$?
  ctest_pid=
  stop_hogs
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || true)
  echo "   ${summary:-no ctest summary} ($((SECONDS - started)) s)"
  if [ "$status" -ne 0 ]; then
    echo "round $round failed (ctest exit $status). Failed test programs:"
    sed -n '/^The following tests FAILED:/,/^Errors while running CTest/p' "$log" | grep -E '^[[:space:]]+[0-9]+ - ' || true
    echo "Failed tests inside them (program: test):"
    # ctest prints a failed program's output after its status line.
    awk '/^ *[0-9]+\/[0-9]+ Test +#[0-9]+: / { for (i = 1; i < NF; i++) if ($i ~ /^#[0-9]+:$/) program = $(i + 1) }
         /^\[  FAILED  \] [A-Za-z0-9_\/.]+(, where| \(|$)/ {
           test = $0; sub(/^\[  FAILED  \] /, "", test); sub(/ \([0-9]+ ms\)$/, "", test)
           print "  " program ": " test }' "$log" | sort -u
    echo "Whole output: $log"
    exit "$status"
  fi
done
echo "all $rounds round(s) passed under the CPU hog"
