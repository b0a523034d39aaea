#!/usr/bin/env bash
# Measures the request path across drive counts: one server (Release build)
# behind its own nginx for each count, each over a simulated Brimlok
# controller of that many drives (bench/scale-hardware.py: 60 to an
# enclosure, RAID 5 arrays of 4 drives, one virtual drive each), all running
# at once so that the rounds interleave the counts. With a session, at 16
# connections, each of
#   controller    GET /servers/0/controllers/0
#   drives        GET /servers/0/controllers/0/physicalDevices
#   virtual       GET /servers/0/controllers/0/virtualdrives
#   groups        GET /servers/0/controllers/0/drivegroups
#   health        POST /servers/0/controllers/0/health (the controller's, with details)
# against each count, then the next resource; prints for each count and
# resource the medians over the rounds of requests per second, the server's
# CPU time per request and p99, and the answer's size.
#
#   bench/scale.sh [rounds (default 3)] [seconds per run (default 4)]
#
# Environment: as bench/common.sh, ORVIK_BENCH_DRIVES (default "8 64 240"),
# ORVIK_BENCH_ONLY (resources to run, default all five) and
# ORVIK_BENCH_PERF=<file> (perf records the server of the last count over the
# runs; ORVIK_BENCH_PERF_CALLS picks the call-graph mode, default fp).
# Everything it starts is stopped on exit; the whole run is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
. bench/scale-resources.sh
rounds=${1:-3}
seconds=${2:-4}
counts=${ORVIK_BENCH_DRIVES:-8 64 240}
connections=16
resources=${ORVIK_BENCH_ONLY:-$scale_resources}

bench_require wrk curl nginx
bench_bound $((rounds * $(wc -w <<<"$counts") * 5 * (seconds + 3) + 900)) "$0" "$@"
bench_prepare scale
bench_post_script "$work/health.lua" "$health_body"

declare -A size=()
for n in $counts; do
  bench/scale-hardware.py "$n" "$work/hardware-$n.json"
  bench_stack "d$n" "$work/hardware-$n.json"
  bench_login "d$n"
  # The first answers fill the caches; every resource must answer 200.
  for r in $resources; do
    status=$(fetch "d$n" "$r" "$work/d$n/$r.json")
    [ "$status" = 200 ] || { echo "$n drives: $r answers $status" >&2; exit 1; }
    size[$n-$r]=$(stat -c %s "$work/d$n/$r.json")
  done
  echo "== $n drives: server ${stack_server[d$n]} behind port ${stack_http[d$n]}"
done

if [ -n "${ORVIK_BENCH_PERF:-}" ]; then
  last=$(wc -w <<<"$counts")
  last=$(awk -v n="$last" '{print $n}' <<<"$counts")
  perf record -F 499 --call-graph "${ORVIK_BENCH_PERF_CALLS:-fp}" -p "${stack_server[d$last]}" \
    -o "$ORVIK_BENCH_PERF" >"$work/perf.log" 2>&1 &
  perf_pid=$!
  bench_track int "$perf_pid"
fi

results=$work/results
: >"$results"
failures=0
for round in $(seq 1 "$rounds"); do
  for r in $resources; do
    for n in $counts; do
      name=d$n
      pid=${stack_server[$name]}
      out=$work/wrk-$round-$r-$n.txt
      extra=(-H "${stack_cookie[$name]}")
      [ "$r" = health ] && extra+=(-s "$work/health.lua")
      before=$(cpu_ticks "$pid")
      bench_wrk "$out" "$connections" "$seconds" "$(bench_api "$name")${path[$r]}" "${extra[@]}"
      after=$(cpu_ticks "$pid")
      if [ "$(wrk_failed "$out")" != 0 ]; then
        failures=$((failures + 1))
        grep -e 'Non-2xx' -e 'Socket errors' "$out" | sed "s|^|  $n drives $r: |"
      fi
      rps=$(wrk_rps "$out")
      p99=$(wrk_p99 "$out")
      cpu=$(cpu_ms_per_request $((after - before)) "$(wrk_requests "$out")")
      echo "$round $n $r $rps $cpu $p99" >>"$results"
      printf 'round %s  %3s drives  %-10s %10s req/s  cpu/req %8s ms  p99 %9s ms\n' \
        "$round" "$n" "$r" "$rps" "$cpu" "$p99"
    done
  done
done

if [ -n "${perf_pid:-}" ]; then
  kill -INT "$perf_pid" && wait "$perf_pid" || true
fi

echo
echo "== medians of $rounds rounds, ${seconds}s each, $connections connections"
printf '%-6s %-10s %12s %12s %10s %10s\n' drives resource req/s cpu-ms/req p99-ms bytes
column_median() { awk -v n="$1" -v r="$2" -v f="$3" '$2 == n && $3 == r && $f != "-" {print $f}' "$results" | median; }
for n in $counts; do
  for r in $resources; do
    printf '%-6s %-10s %12s %12s %10s %10s\n' "$n" "$r" "$(column_median "$n" "$r" 4)" \
      "$(column_median "$n" "$r" 5)" "$(column_median "$n" "$r" 6)" "${size[$n-$r]}"
  done
done
[ "$failures" -eq 0 ] || { echo "runs with failed requests: $failures"; exit 1; }
