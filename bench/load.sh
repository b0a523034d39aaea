#!/usr/bin/env bash
# A bounded load on loopback: the real server behind nginx, a test plugin
# answering GET, wrk for a fixed time (2,000 connections make a burst of as
# many at once). Fails when any request failed or nginx could not connect to
# the server, when the server's thread count does not come back to its idle
# value afterwards, or when the server does not stop in order.
#
#   bench/load.sh [build-dir] [seconds] [connections]
# The build must hold the test plugins (a build with ORVIK_BUILD_TESTS=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
root=$PWD
build=$(cd "${1:-build/test}" && pwd)
seconds=${2:-10}
connections=${3:-16}
uri_prefix=/veltrax/storage/bk/api/1.0

command -v wrk >/dev/null || { echo "wrk is missing: run tools/install-deps.sh" >&2; exit 1; }
plugin=$build/tests/plugins/libTestPluginAlpha.so
[ -f "$plugin" ] || { echo "no test plugin at $plugin" >&2; exit 1; }

http_port=$(free_port)

work=$(mktemp -d /tmp/orvik-bench-XXXXXX)
chmod 755 "$work"
home=$work/home
run_dir=$work/run
mkdir -p "$home"/{bin,lib,plugins,conf,Logs} "$run_dir"
cp "$plugin" "$home/plugins/"
printf 'installation_type = 1\nslp_interface = lo\nlog_level = 1\n' >"$home/conf/Orvik.conf"
fcgi_socket_settings "$run_dir/fastcgi.sock" >>"$home/conf/Orvik.conf"
packaging/nginx/render-conf.sh "$run_dir" "$http_port" "$run_dir/fastcgi.sock" "$uri_prefix" "$run_dir/report" >"$run_dir/nginx.conf"

server_pid=
nginx_pid=
cleanup() {
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill -KILL "$server_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ORVIKHOME=$home "$build/bin/Orvik" >"$work/server.log" 2>&1 &
server_pid=$!
/usr/sbin/nginx -p "$run_dir" -e "$run_dir/nginx-error.log" -c "$run_dir/nginx.conf" &
nginx_pid=$!

url=http://127.0.0.1:$http_port$uri_prefix/servers/0/testplugin/alpha
for _ in $(seq 1 300); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' "$url" || true)" = 200 ] && break
  sleep 0.2
done
threads() { awk '/^Threads:/ {print $2}' "/proc/$server_pid/status"; }
idle_threads=$(threads)

# What nginx logged before the load (the waits for the server's start) is not the load's.
errors_before=$(wc -l <"$run_dir/nginx-error.log")
# A burst of thousands of connections needs as many descriptors in wrk.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || true
wrk -t2 -c"$connections" -d"${seconds}s" --latency "$url" | tee "$work/wrk.txt"

failed=0
if grep -q -e 'Non-2xx or 3xx responses' -e 'Socket errors' "$work/wrk.txt"; then
  echo "FAIL: some requests failed" >&2
  failed=1
fi
# A connection to the server that failed (a full backlog, no descriptor) is
# answered 502 by nginx and logged there.
load_errors=$(tail -n +"$((errors_before + 1))" "$run_dir/nginx-error.log" | grep -e 'connect() to' -e 'upstream prematurely closed' || true)
if [ -n "$load_errors" ]; then
  head -n 3 <<<"$load_errors" >&2
  echo "FAIL: nginx could not reach the server" >&2
  failed=1
fi
# Every request thread ends with its request: the count comes back.
for _ in $(seq 1 50); do
  [ "$(threads)" -le "$idle_threads" ] && break
  sleep 0.2
done
echo "threads: idle $idle_threads, after the load $(threads)"
if [ "$(threads)" -gt "$idle_threads" ]; then
  echo "FAIL: request threads left behind" >&2
  failed=1
fi
kill -TERM "$server_pid"
if ! wait "$server_pid"; then
  echo "FAIL: the server did not stop in order" >&2
  failed=1
fi
server_pid=
exit $failed
