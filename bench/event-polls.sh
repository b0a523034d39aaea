#!/usr/bin/env bash
# Many long polls of one session at once on loopback: the real server behind
# nginx, one session registered for events (the server bypasses logins; the
# test plugin registers its session), N polls through nginx, one event queued
# while they wait. A session holds at most four waiting polls: the others are
# answered at once with the answer of a poll that no event reached. Reports
# the answers that were not 200, how many polls received the event and how
# many were answered at once, the time an ordinary request took while the
# polls waited, the time from the event to the last answer, the server's
# threads and memory (resident size idle, at its peak and afterwards) and how
# long the stop (SIGTERM) took afterwards. With the mode "stop" no event is
# queued: the server is stopped while the polls wait, and the script reports
# how long that stop took and what the polls were answered. Not a timed test.
#
#   bench/event-polls.sh [build-dir] [polls (default 1000)] [max-response-seconds (default 80)] [event|stop]
# The build must hold the test plugins (a build with ORVIK_BUILD_TESTS=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=$(cd "${1:-build/test}" && pwd)
polls=${2:-1000}
wait_seconds=${3:-80}
mode=${4:-event}
uri_prefix=/veltrax/storage/bk/api/1.0

plugin=$build/tests/plugins/libEventInjectorPlugin.so
[ -f "$plugin" ] || { echo "no event injector plugin at $plugin" >&2; exit 1; }
ulimit -n "$((polls * 4 + 1024))" 2>/dev/null || true

http_port=$(free_port)

work=$(mktemp -d /tmp/orvik-polls-XXXXXX)
chmod 755 "$work"
home=$work/home
run_dir=$work/run
mkdir -p "$home"/{bin,lib,plugins,conf/languages/en-US,Logs} "$run_dir" "$work/answers"
cp "$plugin" "$home/plugins/"
cp packaging/conf/languages/en-US/alertspec.json packaging/conf/languages/en-US/alertparam.ini \
  "$home/conf/languages/en-US/"
printf 'installation_type = 1\nslp_interface = lo\nbypassAuthentication = true\nlog_level = 1\n' \
  >"$home/conf/Orvik.conf"
fcgi_socket_settings "$run_dir/fastcgi.sock" >>"$home/conf/Orvik.conf"
printf 'request_max_thread_count = %s\nmax_event_response_time = %s\nevent_grouping_time_gap = 1\n' \
  "$((polls + 16))" "$wait_seconds" >>"$home/conf/Orvik.conf"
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

base=http://127.0.0.1:$http_port$uri_prefix
json='Content-Type: application/json'
for _ in $(seq 1 300); do
  [ "$(curl -s -o /dev/null -w '%{http_code}' -X POST -H "$json" -d '{}' "$base/servers/0/testevents/register" || true)" = 200 ] && break
  sleep 0.2
done
memory() { awk -v key="$1:" '$1 == key {print $2 " kB"}' "/proc/$server_pid/status"; }
idle_rss=$(memory VmRSS)

# Every poll starts from the newest number (none yet: 0) and should receive
# the one event queued below.
# The polls that wait are the first to arrive: the event must come before
# their wait ends, counted from the first poll sent, not from the last (on a
# small machine, starting a thousand curl processes takes tens of seconds).
first_sent=$(date +%s.%N)
for i in $(seq 1 "$polls"); do
  {
    curl -s -o "$work/answers/$i.json" -w '%{http_code}\n' --max-time "$((wait_seconds + 60))" \
      "$base/servers/0/eventMonitoring/0" >"$work/answers/$i.code"
    date +%s.%N >"$work/answers/$i.end"
  } &
done
remaining=$(awk -v a="$first_sent" -v b="$(date +%s.%N)" -v w="$wait_seconds" 'BEGIN {printf "%.2f", a + w / 2 - b}')
if awk -v r="$remaining" 'BEGIN {exit !(r <= 0)}'; then
  echo "sending the polls took more than half of the wait ($wait_seconds s): rerun with a longer one" >&2
  exit 2
fi
sleep "$remaining"
peak_threads=$(awk '/^Threads:/ {print $2}' "/proc/$server_pid/status")
ordinary=$(curl -s -o /dev/null -w '%{time_total}' "$base/servers/0/session")
seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f s", b - a}'; }
stop_server() {
  local stop_at status=0
  stop_at=$(date +%s.%N)
  kill -TERM "$server_pid"
  wait "$server_pid" || status=$?
  echo "stop: $(seconds_since "$stop_at"), exit status $status"
  server_pid=
}
wait_for_polls() { wait $(jobs -p | grep -v -e "^$server_pid\$" -e "^$nginx_pid\$") 2>/dev/null || true; }

if [ "$mode" = stop ]; then
  echo "polls: $polls sent, server threads: $peak_threads"
  stop_server
  wait_for_polls
  echo "answers: $(cat "$work"/answers/*.code | sort | uniq -c | awk '{printf "%s%s x %s", sep, $2, $1; sep=", "}')"
  exit 0
fi

queued_at=$(date +%s.%N)
curl -s -o /dev/null -X POST -H "$json" "$base/servers/0/testevents" -d '{"events": [{"self": {"uri": "/e/8", "type": "EVENT"},
  "properties": {"systemId": "0", "typeId": 8, "controllerId": 0, "argType": 8, "parameters": [1, 3, 2],
  "message": "", "isUseForUpdate": false, "isDuringBoot": false}, "uris": {"controller": "/c/0"}}]}'
wait_for_polls
answered=$(seconds_since "$queued_at")

failed=$(cat "$work"/answers/*.code | grep -cv '^200$' || true)
received=0
empty=0
for answer in "$work"/answers/*.json; do
  if grep -q '"typeId" *: *8[,}]' "$answer"; then
    received=$((received + 1))
  elif grep -q '"count" *: *0[,}]' "$answer"; then
    empty=$((empty + 1))
  fi
done
waiting=$((polls < 4 ? polls : 4))
echo "polls: $polls, answers other than 200: $failed, with the event: $received, answered at once: $empty"
echo "an ordinary request while the polls waited: ${ordinary} s"
echo "from the event to the last answer: $answered (the event is a grouping gap old first)"
echo "first to last answer: $(sort -n "$work"/answers/*.end | awk 'NR == 1 {first = $1} {last = $1} END {printf "%.2f s", last - first}')"
echo "server threads while the polls waited: $peak_threads"
echo "server memory: idle $idle_rss, peak $(memory VmHWM), after $(memory VmRSS)"
stop_server
[ "$failed" = 0 ] && [ "$received" = "$waiting" ] && [ "$empty" = "$((polls - waiting))" ]
