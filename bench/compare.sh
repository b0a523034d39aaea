#!/usr/bin/env bash
# Measures the request path against two references behind the same nginx on
# loopback, with wrk, interleaved rounds (three by default), medians printed:
#   a  GET /servers/0/controllers/0 with a session (cached controller document)
#   b  GET /servers/0/login without a session
#   c  GET /servers/0/controllers with a session (controllers list)
#   d  GET /servers/0/controllers/0/physicalDevices with a session (the
#      drive list of the first controller)
# each served by
#   server   the installed Orvik server (Release build, no sanitizers, the
#            simulator's default hardware)
#   static   nginx serving the body the server gave, saved to a file
#   ceiling  a FastCGI program that only answers with the same bytes
#            (bench/ceiling-fcgi.c, built here), with as many accept threads
#            as ORVIK_BENCH_CEILING_THREADS (default: a thread for each kept
#            connection of every nginx worker, the processors times the
#            upstream's keepalive, so that no worker's connection waits for
#            a thread), behind an nginx upstream like the server's: a Unix
#            socket, the same keepalive pool and fastcgi_keep_conn
# nginx runs as it is shipped (packaging/nginx/orvik.conf.in: a worker per
# processor).
# at 16 and 64 connections. Prints requests per second, p50, p99, the ratios
# server/ceiling and server/static, the server's CPU time per request, that
# of nginx's workers and the processors they kept busy, the server's peak
# thread count and its resident memory before and after.
#
#   bench/compare.sh [seconds per run (default 4)] [rounds (default 3)]
#
# Environment: as bench/common.sh, and ORVIK_BENCH_PERF=<file> (perf records
# the server's profile over the runs; ORVIK_BENCH_PERF_CALLS=dwarf for call
# stacks through code without frame pointers), ORVIK_BENCH_ONLY=<resources>
# (default "a b c d"), ORVIK_BENCH_CEILING_THREADS, ORVIK_BENCH_CONNECTIONS
# (default "16 64").
# Everything it starts is stopped on exit; the whole run is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
seconds=${1:-4}
rounds=${2:-3}
connection_counts=${ORVIK_BENCH_CONNECTIONS:-16 64}
resources=${ORVIK_BENCH_ONLY:-a b c d}
targets="server ceiling static"
ceiling_threads=${ORVIK_BENCH_CEILING_THREADS:-$(($(nproc) * $(bench_upstream_keepalive)))}

bench_require wrk curl nginx cc
[ -f /usr/include/fcgiapp.h ] || { echo "libfcgi's headers are missing (libfcgi-dev)" >&2; exit 1; }
bench_bound $((rounds * $(echo $connection_counts | wc -w) * $(echo $resources | wc -w) * 3 * (seconds + 3) + 900)) "$0" "$@"
bench_prepare compare

cc -O2 -pthread -o "$work/ceiling" bench/ceiling-fcgi.c -lfcgi
static_dir=$work/static
mkdir -p "$static_dir"
ceiling_socket=$work/ceiling.sock

# One nginx: the server under its prefix, the saved bodies as static files,
# the ceiling program under /ceiling/ through its own upstream.
bench_stack server "" \
  "    upstream bench_ceiling {
        server unix:$ceiling_socket;
        keepalive $(bench_upstream_keepalive);
    }" \
  "        location ^~ /static/ { alias $static_dir/; default_type application/json; }
        location ^~ /ceiling/ {
            include /etc/nginx/fastcgi_params;
            fastcgi_pass bench_ceiling;
            fastcgi_keep_conn on;
        }"
server_pid=${stack_server[server]}
# nginx's workers serve every target: their CPU time per request and the
# processors they kept busy over each run (a share of one processor, summed
# over the workers) tell whether the front is what bounds a run.
front_pids=$(pgrep -P "${stack_nginx[server]}")
front_ticks() {
  local sum=0 pid
  for pid in $front_pids; do
    sum=$((sum + $(cpu_ticks "$pid")))
  done
  echo "$sum"
}
base=$(bench_base server)
api=$(bench_api server)
bench_login server
cookie=${stack_cookie[server]}

declare -A path=([a]=/servers/0/controllers/0 [b]=/servers/0/login [c]=/servers/0/controllers
  [d]=/servers/0/controllers/0/physicalDevices)
declare -A with_session=([a]=1 [b]=0 [c]=1 [d]=1)
curl_headers() { [ "${with_session[$1]}" = 1 ] && echo "$cookie" || echo "X-None: 1"; }
for r in a b c d; do
  status=$(curl -s -o "$static_dir/$r" -w '%{http_code}' -H "$(curl_headers "$r")" "$api${path[$r]}")
  echo "== $r: GET ${path[$r]} answers $status with $(stat -c %s "$static_dir/$r") bytes"
done
"$work/ceiling" "$ceiling_socket" "$ceiling_threads" "$static_dir/a" "$static_dir/b" "$static_dir/c" \
  "$static_dir/d" &
bench_track term $!
# The ceiling's socket admits nginx's workers as the server's does.
for _ in $(seq 1 50); do
  [ -S "$ceiling_socket" ] && break
  sleep 0.1
done
chgrp "$(fcgi_socket_group)" "$ceiling_socket" && chmod 660 "$ceiling_socket"
for _ in $(seq 1 50); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$base/ceiling/a" || true)" = 200 ] && break
  sleep 0.1
done
for r in a b c d; do
  cmp -s <(curl -s "$base/static/$r") "$static_dir/$r" || { echo "static $r differs" >&2; exit 1; }
  cmp -s <(curl -s "$base/ceiling/$r") "$static_dir/$r" || { echo "ceiling $r differs" >&2; exit 1; }
done

url_of() {
  case $2 in
    server) echo "$api${path[$1]}" ;;
    static) echo "$base/static/$1" ;;
    ceiling) echo "$base/ceiling/$1" ;;
  esac
}

rss_before=$(rss_kb "$server_pid")
threads_idle=$(threads "$server_pid")
bench_sample "$server_pid" 0.05 "$work/samples"
if [ -n "${ORVIK_BENCH_PERF:-}" ]; then
  perf record -F 499 --call-graph "${ORVIK_BENCH_PERF_CALLS:-fp}" -p "$server_pid" -o "$ORVIK_BENCH_PERF" \
    >"$work/perf.log" 2>&1 &
  perf_pid=$!
  bench_track int "$perf_pid"
fi

results=$work/results
: >"$results"
failures=0
for round in $(seq 1 "$rounds"); do
  for c in $connection_counts; do
    for r in $resources; do
      for t in $targets; do
        out=$work/wrk-$round-$c-$r-$t.txt
        before=$(cpu_ticks "$server_pid")
        front_before=$(front_ticks)
        bench_wrk "$out" "$c" "$seconds" "$(url_of "$r" "$t")" -H "$(curl_headers "$r")"
        after=$(cpu_ticks "$server_pid")
        front_after=$(front_ticks)
        rps=$(wrk_rps "$out")
        p50=$(wrk_p50 "$out")
        p99=$(wrk_p99 "$out")
        if [ "$(wrk_failed "$out")" != 0 ] && [ "$r" != b ]; then
          failures=$((failures + 1))
          grep -e 'Non-2xx' -e 'Socket errors' "$out" | sed "s|^|  $t $r c$c: |"
        fi
        requests=$(wrk_requests "$out")
        cpu=-
        [ "$t" = server ] && cpu=$(cpu_ms_per_request $((after - before)) "$requests")
        front=$(cpu_ms_per_request $((front_after - front_before)) "$requests")
        front_busy=$(awk -v d=$((front_after - front_before)) -v s="$seconds" -v hz="$ticks_per_second" \
          'BEGIN { printf "%.2f", d / hz / s }')
        echo "$round $c $r $t $rps $p50 $p99 $cpu $front $front_busy" >>"$results"
        printf 'round %s  c=%-3s %s %-7s %10s req/s  p50 %8s ms  p99 %8s ms  cpu/req %s ms  nginx %s ms/req, busy %s\n' \
          "$round" "$c" "$r" "$t" "$rps" "$p50" "$p99" "$cpu" "$front" "$front_busy"
      done
    done
  done
done

if [ -n "${perf_pid:-}" ]; then
  kill -INT "$perf_pid" && wait "$perf_pid" || true
fi
# Idle job threads end after a few seconds: the count comes back.
wait_for_threads "$server_pid" "$threads_idle" || true

echo
mode="without fastcgi_keep_conn"
[ "$keep_conn" = 1 ] && mode="with fastcgi_keep_conn and upstream keepalive"
echo "== medians of $rounds rounds, ${seconds}s each, $mode, ceiling with $ceiling_threads threads"
printf '%-4s %-3s %-7s %12s %10s %10s %12s %13s %11s\n' conn res target req/s p50-ms p99-ms cpu-ms/req \
  nginx-ms/req nginx-busy
column_median() {
  awk -v c="$1" -v r="$2" -v t="$3" -v f="$4" '$2 == c && $3 == r && $4 == t && $f != "-" {print $f}' "$results" |
    median
}
for c in $connection_counts; do
  for r in $resources; do
    declare -A m=()
    for t in $targets; do
      m[$t]=$(column_median "$c" "$r" "$t" 5)
      printf '%-4s %-3s %-7s %12s %10s %10s %12s %13s %11s\n' "$c" "$r" "$t" "${m[$t]}" \
        "$(column_median "$c" "$r" "$t" 6)" "$(column_median "$c" "$r" "$t" 7)" "$(column_median "$c" "$r" "$t" 8)" \
        "$(column_median "$c" "$r" "$t" 9)" "$(column_median "$c" "$r" "$t" 10)"
    done
    awk -v s="${m[server]}" -v st="${m[static]}" -v h="${m[ceiling]}" -v c="$c" -v r="$r" \
      'BEGIN { printf "%-4s %-3s ratios    server/ceiling %.3f  server/static %.3f  ceiling/static %.3f\n", c, r, s / h, s / st, h / st }'
  done
done
echo
peak=$(awk 'BEGIN {p = 0} $3 > p {p = $3} END {print p}' "$work/samples")
echo "server threads: idle $threads_idle, peak $peak, after the load $(threads "$server_pid")"
echo "server RSS: before $rss_before kB, after $(rss_kb "$server_pid") kB"
[ "$failures" -eq 0 ] || echo "runs with failed requests: $failures"
