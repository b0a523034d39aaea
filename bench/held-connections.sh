#!/usr/bin/env bash
# What many held connections leave of the server's service, on the Release
# build behind the installed nginx configuration:
#   - a right login (its logon check and all) while <fastcgi> connections
#     (default 19990) are held open to the server's FastCGI socket, the
#     server's open-file limit set to <limit> (default 20000) for the run;
#   - a GET of the login page from 127.0.0.1 while <slow> connections
#     (default 9000) from 127.0.0.2 send their headers to nginx a byte every
#     two seconds.
# Each is tried <tries> times (default 5); prints the status and the time of
# each try, and how many connections were open meanwhile.
#
#   bench/held-connections.sh [fastcgi] [slow] [limit] [tries]
#
# Environment: as bench/common.sh. Runs as root (it raises the open-file
# limits). Everything it starts is stopped on exit; the whole run is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
fastcgi=${1:-19990}
slow=${2:-9000}
limit=${3:-20000}
tries=${4:-5}

bench_require curl nginx prlimit
bench_bound 1200 "$0" "$@"
ulimit -n $((fastcgi + slow + 1000)) 2>/dev/null || ulimit -n "$(ulimit -Hn)"
bench_prepare held
bench_stack h
bench_login h
server=${stack_server[h]}
api=$(bench_api h)
prlimit --pid "$server" --nofile="$limit:$limit"

# Waits until the holder's status file says <count> are open, 90 s at most.
wait_held()
{
  local file=$1 count=$2 held=0
  for _ in $(seq 1 450); do
    held=$(cat "$file" 2>/dev/null || echo 0)
    [ "$held" -ge "$count" ] && break
    sleep 0.2
  done
  echo "$held"
}

# <tries> requests of curl arguments; each try's status and seconds.
tries()
{
  local i
  for i in $(seq 1 "$tries"); do
    curl -s -o /dev/null -m 120 -w '%{http_code} %{time_total}s\n' "$@" || echo "failed"
  done
}

body="{\"username\": \"$user\", \"password\": \"$password\", \"authentication\": {\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": false}"
echo "== a right login, $fastcgi connections held to the FastCGI socket, open-file limit $limit"
bench/hold-connections.py fastcgi "${stack_fcgi[h]}" "$fastcgi" "$work/fastcgi.held" &
holder=$!
bench_track term "$holder"
echo "held: $(wait_held "$work/fastcgi.held" "$fastcgi")"
tries -H 'Content-Type: application/json' -d "$body" "$api/servers/0/login"
echo "held afterwards: $(cat "$work/fastcgi.held")"
kill "$holder"
wait "$holder" 2>/dev/null || true

echo "== GET of the login page from 127.0.0.1, $slow slow clients of nginx from 127.0.0.2"
bench/hold-connections.py slow-http "${stack_http[h]}" "$slow" 127.0.0.2 "$work/slow.held" &
holder=$!
bench_track term "$holder"
echo "held: $(wait_held "$work/slow.held" "$slow")"
tries "$api/servers/0/login"
echo "held afterwards: $(cat "$work/slow.held")"
