#!/usr/bin/env bash
# Counts the instructions the server runs per request, across drive counts:
# the resources of scale.sh, each server (Release build) under valgrind's
# callgrind over a simulated controller of that many drives, behind its own
# nginx. For each count and resource: after a few requests that fill the
# caches, the counters are zeroed, <requests> requests are sent one after the
# other, and the instructions counted meanwhile (every thread of the server)
# are divided by their number. A count depends on the build and the inputs,
# hardly on what else the machine does, so it compares changes where the CPU
# time of scale.sh is too noisy.
#
#   bench/instructions.sh [requests (default 10)]
#
# Environment: as bench/common.sh, ORVIK_BENCH_DRIVES (default "8 64 240";
# "default" for the simulator's built-in hardware of several controllers, or
# the path of a simulator hardware file),
# ORVIK_BENCH_ONLY (resources, default all of scale.sh; "controllers" adds
# the controllers list) and
# ORVIK_BENCH_DUMPS=<folder> (each count's and resource's callgrind dump is
# kept there as <drives>-<resource>.callgrind, for callgrind_annotate).
# Everything it starts is stopped on exit; the whole run is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
. bench/scale-resources.sh
requests=${1:-10}
counts=${ORVIK_BENCH_DRIVES:-8 64 240}
resources=${ORVIK_BENCH_ONLY:-$scale_resources}
warmup=3

bench_require curl nginx valgrind callgrind_control
bench_bound $(($(wc -w <<<"$counts") * $(wc -w <<<"$resources") * (requests + warmup) * 20 + 1800)) "$0" "$@"
bench_prepare instructions

# The instructions of a callgrind dump file.
dump_instructions() { awk '/^(summary|totals):/ {print $2; exit}' "$1"; }

printf '%-6s %-10s %16s %10s\n' drives resource instr/req bytes
for count in $counts; do
  n=$count
  hardware=
  if [ -f "$count" ]; then
    n=$(basename "$count" .json)
    hardware=$count
  elif [ "$count" != default ]; then
    hardware=$work/hardware-$n.json
    bench/scale-hardware.py "$n" "$hardware"
  fi
  mkdir -p "$work/d$n"
  server_wrapper=(valgrind --tool=callgrind "--callgrind-out-file=$work/d$n/callgrind.out")
  bench_stack "d$n" "$hardware"
  bench_login "d$n"
  pid=${stack_server[d$n]}
  for r in $resources; do
    for _ in $(seq 1 "$warmup"); do
      status=$(fetch "d$n" "$r" "$work/d$n/$r.json")
      [ "$status" = 200 ] || { echo "$n drives: $r answers $status" >&2; exit 1; }
    done
    callgrind_control -z "$pid" >/dev/null 2>&1
    for _ in $(seq 1 "$requests"); do
      status=$(fetch "d$n" "$r" "$work/d$n/$r.json")
      [ "$status" = 200 ] || { echo "$n drives: $r answers $status" >&2; exit 1; }
    done
    rm -f "$work/d$n"/callgrind.out.*
    callgrind_control -d "$pid" >/dev/null 2>&1
    dump=$(find "$work/d$n" -name "callgrind.out.*" | head -1)
    [ -z "${ORVIK_BENCH_DUMPS:-}" ] || cp "$dump" "$ORVIK_BENCH_DUMPS/$n-$r.callgrind"
    printf '%-6s %-10s %16s %10s\n' "$n" "$r" \
      "$(awk -v i="$(dump_instructions "$dump")" -v n="$requests" 'BEGIN { printf "%.0f", i / n }')" \
      "$(stat -c %s "$work/d$n/$r.json")"
  done
  # The server under callgrind is slow to stop: stop it now, not with the others.
  kill -TERM "$pid"
  wait "$pid" 2>/dev/null || true
done
