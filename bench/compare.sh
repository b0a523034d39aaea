#!/usr/bin/env bash
# Measures the request path against two references behind the same nginx on
# loopback, with wrk, three interleaved rounds, medians printed:
#   a  GET /servers/0/controllers/0 with a session (cached controller document)
#   b  GET /servers/0/login without a session
#   c  GET /servers/0/controllers with a session (controllers list)
# each served by
#   server  the installed Orvik server (Release build, no sanitizers)
#   static  nginx serving the body the server gave, saved to a file
#   fcgi    a trivial libfcgi program (built here) serving the same bytes
# at 16 and 64 connections. Prints requests per second, p50, p99, the ratios
# server/static and server/fcgi, the server's CPU time per request, its peak
# thread count and its resident memory before and after.
#
#   bench/compare.sh [seconds per run (default 4)]
#
# Environment: ORVIK_BENCH_BUILD (build dir, default build/bench),
# ORVIK_BENCH_JOBS (build jobs, default 4), ORVIK_BENCH_KEEP_CONN=0 (nginx
# opens a FastCGI connection for every request instead of keeping them),
# ORVIK_BENCH_PERF=<file> (perf records the server's profile over the runs;
# ORVIK_BENCH_PERF_CALLS=dwarf for call stacks through code without frame pointers),
# ORVIK_BENCH_ONLY=<resources> (default "a b c").
# Logs in as a throw-away local account when run as root (removed at the
# end); otherwise ORVIK_BENCH_USER and ORVIK_BENCH_PASSWORD name an account.
# Everything it starts is stopped on exit; the whole run is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
seconds=${1:-4}
build=${ORVIK_BENCH_BUILD:-build/bench}
jobs=${ORVIK_BENCH_JOBS:-4}
keep_conn=${ORVIK_BENCH_KEEP_CONN:-1}
uri_prefix=/veltrax/storage/bk/api/1.0
rounds=3
connection_counts="16 64"
resources=${ORVIK_BENCH_ONLY:-a b c}
targets="server static fcgi"

for tool in wrk curl nginx cc; do
  command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "$tool is missing" >&2; exit 1; }
done
[ -f /usr/include/fcgiapp.h ] || { echo "libfcgi's headers are missing (libfcgi-dev)" >&2; exit 1; }

# The whole run ends within this bound, whatever hangs.
limit=$((rounds * 2 * 3 * 3 * (seconds + 3) + 900))
if [ -z "${ORVIK_BENCH_BOUNDED:-}" ]; then
  ORVIK_BENCH_BOUNDED=1 exec timeout --foreground -k 10 "$limit" "$0" "$@"
fi

echo "== Release build in $build"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVIK_SANITIZE=OFF -DORVIK_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$jobs" >/dev/null

free_port() { /usr/bin/python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'; }
http_port=$(free_port)
fcgi_port=$(free_port)
trivial_port=$(free_port)

work=$(mktemp -d /tmp/orvik-compare-XXXXXX)
chmod 755 "$work"
home=$work/home
run_dir=$work/run
static_dir=$work/static
mkdir -p "$run_dir" "$static_dir"
cmake --install "$build" --prefix "$home" >/dev/null
mkdir -p "$home/conf/languages" "$home/Logs" "$home/plugins"
printf 'installation_type = 1\nslp_interface = lo\nlistening_port = %s\nuri_prefix = %s\n' "$fcgi_port" "$uri_prefix" \
  >"$home/conf/Orvik.conf"

account=
server_pid=
nginx_pid=
trivial_pid=
sampler_pid=
perf_pid=
cleanup() {
  set +e
  [ -n "$perf_pid" ] && kill -INT "$perf_pid" 2>/dev/null && wait "$perf_pid" 2>/dev/null
  [ -n "$sampler_pid" ] && kill "$sampler_pid" 2>/dev/null && wait "$sampler_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  [ -n "$trivial_pid" ] && kill -TERM "$trivial_pid" 2>/dev/null && wait "$trivial_pid" 2>/dev/null
  if [ -n "$server_pid" ]; then
    kill -TERM "$server_pid" 2>/dev/null
    for _ in $(seq 1 100); do kill -0 "$server_pid" 2>/dev/null || break; sleep 0.2; done
    kill -KILL "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  [ -n "$account" ] && userdel "$account" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The trivial FastCGI program: answers every request with the saved body of
# the resource named by the last letter of its path.
cat >"$work/trivial.c" <<'EOF'
#include <fcgiapp.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
static char* bodies[3];
static long sizes[3];
static void load(int i, const char* path)
{
    FILE* f = fopen(path, "rb");
    if (!f) { perror(path); exit(1); }
    fseek(f, 0, SEEK_END); sizes[i] = ftell(f); fseek(f, 0, SEEK_SET);
    bodies[i] = malloc(sizes[i] + 1);
    if (fread(bodies[i], 1, sizes[i], f) != (size_t)sizes[i]) { exit(1); }
    fclose(f);
}
int main(int argc, char** argv)
{
    if (argc != 5) return 2;
    for (int i = 0; i < 3; ++i) load(i, argv[2 + i]);
    FCGX_Init();
    int sock = FCGX_OpenSocket(argv[1], 128);
    FCGX_Request r;
    FCGX_InitRequest(&r, sock, 0);
    while (FCGX_Accept_r(&r) == 0) {
        const char* uri = FCGX_GetParam("DOCUMENT_URI", r.envp);
        int i = uri && *uri ? uri[strlen(uri) - 1] - 'a' : 0;
        if (i < 0 || i > 2) i = 0;
        FCGX_FPrintF(r.out, "Status: 200\r\nContent-Type: application/json\r\n\r\n");
        FCGX_PutStr(bodies[i], (int)sizes[i], r.out);
        FCGX_Finish_r(&r);
    }
    return 0;
}
EOF
cc -O2 -o "$work/trivial" "$work/trivial.c" -lfcgi

# One nginx: the server under its prefix, the saved bodies as static files,
# the trivial program under /fcgi/.
packaging/nginx/render-conf.sh "$run_dir" "$http_port" "$fcgi_port" "$uri_prefix" "$run_dir/report" \
  >"$run_dir/nginx.conf"
extra="        location ^~ /static/ { alias $static_dir/; default_type application/json; }\n"
extra+="        location ^~ /fcgi/ { include /etc/nginx/fastcgi_params; fastcgi_pass 127.0.0.1:$trivial_port; }"
sed -i "s|^        location ^~ $uri_prefix/ {|$extra\n&|" "$run_dir/nginx.conf"
# Logging every request would measure the disk; the references log nothing either.
sed -i "s|^    access_log .*|    access_log off;|" "$run_dir/nginx.conf"
if [ "$keep_conn" = 0 ]; then
  # As before kept connections: a new FastCGI connection for every request.
  sed -i -e "/fastcgi_keep_conn on;/d" -e "/^        keepalive [0-9]*;/d" "$run_dir/nginx.conf"
fi

ORVIKHOME=$home "$home/bin/Orvik" >"$work/server.log" 2>&1 &
server_pid=$!
/usr/sbin/nginx -p "$run_dir" -e "$run_dir/nginx-error.log" -c "$run_dir/nginx.conf" &
nginx_pid=$!

base=http://127.0.0.1:$http_port
api=$base$uri_prefix
for _ in $(seq 1 300); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$api/servers/0/login" || true)" != 502 ] && break
  sleep 0.2
done

# A session: a throw-away local account when root.
if [ "$(id -u)" -eq 0 ]; then
  account=orvb$(od -An -N3 -tu4 /dev/urandom | tr -d ' ')
  password=Pw-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')-x
  useradd -M -N -s /usr/sbin/nologin "$account"
  echo "$account:$password" | chpasswd
  user=$account
else
  user=${ORVIK_BENCH_USER:?not root: set ORVIK_BENCH_USER and ORVIK_BENCH_PASSWORD}
  password=${ORVIK_BENCH_PASSWORD:?}
fi
login_body="{\"username\": \"$user\", \"password\": \"$password\", \"authentication\": {\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": false}"
session=$(curl -s -D - -o /dev/null -H 'Content-Type: application/json' -d "$login_body" "$api/servers/0/login" |
  tr -d '\r' | sed -n 's/^[Ss]et-[Cc]ookie: *SESSIONID=\([^;]*\).*/\1/p' | head -1)
[ -n "$session" ] || { echo "login failed" >&2; exit 1; }
cookie="Cookie: SESSIONID=$session"

declare -A path=([a]=/servers/0/controllers/0 [b]=/servers/0/login [c]=/servers/0/controllers)
declare -A with_session=([a]=1 [b]=0 [c]=1)
curl_headers() { [ "${with_session[$1]}" = 1 ] && echo "$cookie" || echo "X-None: 1"; }
for r in a b c; do
  status=$(curl -s -o "$static_dir/$r" -w '%{http_code}' -H "$(curl_headers "$r")" "$api${path[$r]}")
  echo "== $r: GET ${path[$r]} answers $status with $(stat -c %s "$static_dir/$r") bytes"
done
"$work/trivial" "127.0.0.1:$trivial_port" "$static_dir/a" "$static_dir/b" "$static_dir/c" &
trivial_pid=$!
for _ in $(seq 1 50); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$base/fcgi/a" || true)" = 200 ] && break
  sleep 0.1
done
for r in a b c; do
  cmp -s <(curl -s "$base/static/$r") "$static_dir/$r" || { echo "static $r differs" >&2; exit 1; }
  cmp -s <(curl -s "$base/fcgi/$r") "$static_dir/$r" || { echo "fcgi $r differs" >&2; exit 1; }
done

url_of() {
  case $2 in
    server) echo "$api${path[$1]}" ;;
    static) echo "$base/static/$1" ;;
    fcgi) echo "$base/fcgi/$1" ;;
  esac
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status"; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$server_pid/status"; }
ticks_per_second=$(getconf CLK_TCK)

rss_before=$(rss_kb)
threads_idle=$(threads)
(
  peak=0
  while kill -0 "$server_pid" 2>/dev/null; do
    t=$(threads 2>/dev/null || echo 0)
    [ "$t" -gt "$peak" ] && peak=$t && echo "$peak" >"$work/peak-threads"
    sleep 0.05
  done
) &
sampler_pid=$!
if [ -n "${ORVIK_BENCH_PERF:-}" ]; then
  perf record -F 499 --call-graph "${ORVIK_BENCH_PERF_CALLS:-fp}" -p "$server_pid" -o "$ORVIK_BENCH_PERF" \
    >"$work/perf.log" 2>&1 &
  perf_pid=$!
fi

# Latency text from wrk ("812.00us", "1.20ms", "1.05s") in milliseconds.
to_ms() { awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) ; else if (v ~ /m$/) n *= 60000; else if (v ~ /s$/) n *= 1000; printf "%.3f", n }'; }

results=$work/results
: >"$results"
failures=0
for round in $(seq 1 $rounds); do
  for c in $connection_counts; do
    for r in $resources; do
      for t in $targets; do
        out=$work/wrk-$round-$c-$r-$t.txt
        before=$(cpu_ticks)
        wrk -t4 -c"$c" -d"${seconds}s" --timeout 10s --latency -H "$(curl_headers "$r")" "$(url_of "$r" "$t")" >"$out"
        after=$(cpu_ticks)
        rps=$(awk '/^Requests\/sec:/ {print $2}' "$out")
        requests=$(awk '/requests in/ {print $1}' "$out")
        p50=$(to_ms "$(awk '$1 == "50%" {print $2}' "$out")")
        p99=$(to_ms "$(awk '$1 == "99%" {print $2}' "$out")")
        if grep -q -e 'Non-2xx or 3xx responses' -e 'Socket errors' "$out" && [ "$r" != b ]; then
          failures=$((failures + 1))
          grep -e 'Non-2xx' -e 'Socket errors' "$out" | sed "s|^|  $t $r c$c: |"
        fi
        cpu=-
        if [ "$t" = server ] && [ "${requests:-0}" -gt 0 ]; then
          cpu=$(awk -v d=$((after - before)) -v n="$requests" -v hz="$ticks_per_second" 'BEGIN { printf "%.4f", d * 1000 / hz / n }')
        fi
        echo "$round $c $r $t $rps $p50 $p99 $cpu" >>"$results"
        printf 'round %s  c=%-3s %s %-6s %10s req/s  p50 %8s ms  p99 %8s ms  cpu/req %s ms\n' \
          "$round" "$c" "$r" "$t" "$rps" "$p50" "$p99" "$cpu"
      done
    done
  done
done

kill "$sampler_pid" 2>/dev/null && wait "$sampler_pid" 2>/dev/null || true
sampler_pid=
if [ -n "$perf_pid" ]; then
  kill -INT "$perf_pid" && wait "$perf_pid" || true
  perf_pid=
fi
# Idle job threads end after a few seconds: the count comes back.
for _ in $(seq 1 100); do
  [ "$(threads)" -le "$threads_idle" ] && break
  sleep 0.2
done

echo
mode="without fastcgi_keep_conn"
[ "$keep_conn" = 1 ] && mode="with fastcgi_keep_conn and upstream keepalive"
echo "== medians of $rounds rounds, ${seconds}s each, $mode"
printf '%-4s %-3s %-7s %12s %10s %10s %12s\n' conn res target req/s p50-ms p99-ms cpu-ms/req
median() { sort -g | awk '{v[NR] = $1} END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }
for c in $connection_counts; do
  for r in $resources; do
    declare -A m=()
    for t in $targets; do
      m[$t]=$(awk -v c="$c" -v r="$r" -v t="$t" '$2 == c && $3 == r && $4 == t {print $5}' "$results" | median)
      p50=$(awk -v c="$c" -v r="$r" -v t="$t" '$2 == c && $3 == r && $4 == t {print $6}' "$results" | median)
      p99=$(awk -v c="$c" -v r="$r" -v t="$t" '$2 == c && $3 == r && $4 == t {print $7}' "$results" | median)
      cpu=$(awk -v c="$c" -v r="$r" -v t="$t" '$2 == c && $3 == r && $4 == t && $8 != "-" {print $8}' "$results" | median)
      printf '%-4s %-3s %-7s %12s %10s %10s %12s\n' "$c" "$r" "$t" "${m[$t]}" "$p50" "$p99" "$cpu"
    done
    awk -v s="${m[server]}" -v st="${m[static]}" -v h="${m[fcgi]}" -v c="$c" -v r="$r" \
      'BEGIN { printf "%-4s %-3s ratios   server/static %.3f  server/fcgi %.3f  fcgi/static %.3f\n", c, r, s / st, s / h, h / st }'
  done
done
echo
echo "server threads: idle $threads_idle, peak $(cat "$work/peak-threads" 2>/dev/null || echo "$threads_idle"), after the load $(threads)"
echo "server RSS: before $rss_before kB, after $(rss_kb) kB"
[ "$failures" -eq 0 ] || echo "runs with failed requests: $failures"
