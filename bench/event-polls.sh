#!/usr/bin/env bash
# Many long polls at once on loopback: the real server behind nginx (it
# bypasses logins), N/4 sessions registered for events (made by the test
# plugin; a session holds at most four waiting polls), four polls of each
# through nginx, one event queued while they all wait. Waiting polls are
# parked: they hold no thread of the server. The script checks, and
# reports, that
#   - all N polls wait at once (the server logs each wait),
#   - the server then holds no more threads than at idle plus its pool's
#     running bound (and reports how many more it holds: a few at most),
#   - the one event answers every poll (200, the event in its answer),
#   - SIGTERM then ends the server with exit status 0 within 5 s,
# and reports the time an ordinary request took while the polls waited, the
# time from the event to the last answer and the server's threads and
# memory (resident size idle, while the polls wait, at its peak). With the
# mode "stop" no event is queued: the server is stopped while the polls wait
# (within 5 s, exit status 0) and every poll must get the answer of a poll
# woken by the stop with nothing queued (404). Not a timed test.
#
#   bench/event-polls.sh [build-dir] [polls (default 4000)] [max-response-seconds (default 80)] [event|stop]
# The build must hold the test plugins (a build with ORVIK_BUILD_TESTS=ON).
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
build=$(cd "${1:-build/test}" && pwd)
polls=${2:-4000}
wait_seconds=${3:-80}
mode=${4:-event}
uri_prefix=/veltrax/storage/bk/api/1.0
stop_bound=5
sessions=$(((polls + 3) / 4))
users=$((sessions + 1))
# The pool runs five requests per user of max_user_count at once.
pool_bound=$((5 * users))

plugin=$build/tests/plugins/libEventInjectorPlugin.so
[ -f "$plugin" ] || { echo "no event injector plugin at $plugin" >&2; exit 1; }
ulimit -n "$((polls * 4 + 1024))" 2>/dev/null || true

http_port=$(free_port)

work=$(mktemp -d /tmp/orvik-polls-XXXXXX)
chmod 755 "$work"
home=$work/home
run_dir=$work/run
mkdir -p "$home"/{bin,lib,plugins,conf/languages/en-US,Logs} "$run_dir"
cp "$plugin" "$home/plugins/"
cp packaging/conf/languages/en-US/alertspec.json packaging/conf/languages/en-US/alertparam.ini \
  "$home/conf/languages/en-US/"
# log_level 16: the debug line of each poll's wait.
printf 'installation_type = 1\nslp_interface = lo\nbypassAuthentication = true\nlog_level = 16\n' \
  >"$home/conf/Orvik.conf"
fcgi_socket_settings "$run_dir/fastcgi.sock" >>"$home/conf/Orvik.conf"
printf 'max_user_count = %s\nmax_event_response_time = %s\nevent_grouping_time_gap = 1\n' \
  "$users" "$wait_seconds" >>"$home/conf/Orvik.conf"
packaging/nginx/render-conf.sh "$run_dir" "$http_port" "$run_dir/fastcgi.sock" "$uri_prefix" "$run_dir/report" >"$run_dir/nginx.conf"
# Each waiting poll holds two of nginx's connections (the client's and the
# one to the server): room for every poll beside what nginx keeps itself.
sed -i "s/worker_connections [0-9]*;/worker_connections $((polls * 2 + 1024));/" "$run_dir/nginx.conf"

server_pid=
nginx_pid=
client_pid=
cleanup() {
  [ -n "$client_pid" ] && kill -TERM "$client_pid" 2>/dev/null || true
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
  [ "$(curl -s -o "$work/sessions.json" -w '%{http_code}' -X POST -H "$json" -d "{\"count\": $sessions}" \
    "$base/servers/0/testevents/sessions" || true)" = 200 ] && break
  sleep 0.2
done
memory() { awk -v key="$1:" '$1 == key {print $2 " kB"}' "/proc/$server_pid/status"; }
server_log() { cat "$home/Logs/orvik.txt" 2>/dev/null || true; }
waits_logged() { server_log | grep -c 'start of event-subscription wait' || true; }
# The request threads that made the sessions end once idle.
sleep 6
idle_threads=$(threads "$server_pid")
idle_rss=$(memory VmRSS)

# The polls: plain sockets to nginx from one process, each answer kept.
# Every poll starts from the newest number (none yet: 0).
cat >"$work/polls.py" <<'EOF'
import asyncio, json, re, sys, time
port, path, sessions_file, polls, out = int(sys.argv[1]), sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
sessions = json.load(open(sessions_file))["sessions"]
# At most this many connects at once: nginx's listen backlog (511) takes no more.
connecting = None
async def poll(i):
    session = sessions[i // 4]
    try:
        async with connecting:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
            writer.write(("GET %s HTTP/1.1\r\nHost: 127.0.0.1\r\nCookie: SESSIONID=%s\r\nConnection: close\r\n\r\n"
                          % (path, session)).encode())
            await writer.drain()
        answer = await reader.read()
        writer.close()
    except Exception as error:
        return ("error", str(error), time.time())
    head, _, body = answer.decode(errors="replace").partition("\r\n\r\n")
    words = head.split("\r\n")[0].split(" ")
    status = words[1] if len(words) > 1 else "none"
    return (status, body, time.time())
async def main():
    global connecting
    connecting = asyncio.Semaphore(256)
    results = await asyncio.gather(*(poll(i) for i in range(polls)))
    with open(out, "w") as f:
        for status, body, end in results:
            if status == "error":
                sys.stderr.write("a poll failed: %s\n" % body)
            event = re.search(r'"typeId"\s*:\s*8\b', body) is not None
            f.write("%s %s %.3f\n" % (status, "event" if event else "none", end))
asyncio.run(main())
EOF
python3 "$work/polls.py" "$http_port" "$uri_prefix/servers/0/eventMonitoring/0" "$work/sessions.json" "$polls" \
  "$work/answers.txt" &
client_pid=$!

# Every poll waits once the server has logged as many waits.
all_waiting=no
for _ in $(seq 1 $((wait_seconds * 5 / 2))); do
  if [ "$(waits_logged)" -ge "$polls" ]; then
    all_waiting=yes
    break
  fi
  sleep 0.2
done
echo "polls: $polls ($sessions sessions), waiting at once: $(waits_logged)"
# The threads that served the polls end once idle: then the waiting polls hold none.
sleep 6
waiting_threads=$(threads "$server_pid")
waiting_rss=$(memory VmRSS)
ordinary=$(curl -s -o /dev/null -w '%{time_total}' "$base/servers/0/session")
echo "server threads: idle $idle_threads, with the polls waiting $waiting_threads (pool's running bound $pool_bound)"
echo "server memory: idle $idle_rss, with the polls waiting $waiting_rss"
echo "an ordinary request while the polls waited: ${ordinary} s"

seconds_since() { awk -v a="$1" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f", b - a}'; }
stop_status=
stop_took=
stop_server() {
  local stop_at
  stop_at=$(date +%s.%N)
  stop_status=0
  kill -TERM "$server_pid"
  wait "$server_pid" || stop_status=$?
  stop_took=$(seconds_since "$stop_at")
  echo "stop: $stop_took s, exit status $stop_status"
  server_pid=
}
# What nginx logged beyond its notices (a connection it could not make or keep).
nginx_errors() {
  local errors
  errors=$(grep -v -e '\[notice\]' -e '\[warn\]' "$run_dir/nginx-error.log" 2>/dev/null || true)
  echo "nginx errors: $(printf '%s' "$errors" | grep -c . || true)"
  printf '%s\n' "$errors" | sed -e 's/^[0-9/: ]*//' -e 's/, client:.*//' | sort | uniq -c | sort -rn | head -3
}
answers() { awk '{print $1}' "$work/answers.txt" | sort | uniq -c | awk '{printf "%s%s x %s", sep, $2, $1; sep=", "}'; }

if [ "$mode" = stop ]; then
  stop_server
  wait "$client_pid" || true
  client_pid=
  echo "answers: $(answers)"
  nginx_errors
  lost=$(grep -c '^404 ' "$work/answers.txt" || true)
  [ "$all_waiting" = yes ] && [ "$waiting_threads" -le $((idle_threads + pool_bound)) ] && [ "$stop_status" = 0 ] &&
    awk -v t="$stop_took" -v b="$stop_bound" 'BEGIN {exit !(t <= b)}' && [ "$lost" = "$polls" ]
  exit
fi

queued_at=$(date +%s.%N)
curl -s -o /dev/null -X POST -H "$json" "$base/servers/0/testevents" -d '{"events": [{"self": {"uri": "/e/8", "type": "EVENT"},
  "properties": {"systemId": "0", "typeId": 8, "controllerId": 0, "argType": 8, "parameters": [1, 3, 2],
  "message": "", "isUseForUpdate": false, "isDuringBoot": false}, "uris": {"controller": "/c/0"}}]}'
wait "$client_pid" || true
client_pid=
answered=$(seconds_since "$queued_at")

received=$(grep -c '^200 event ' "$work/answers.txt" || true)
echo "answers: $(answers); with the event: $received"
echo "from the event to the last answer: $answered s (the event is a grouping gap old first)"
echo "server memory at its peak: $(memory VmHWM)"
nginx_errors
stop_server
[ "$all_waiting" = yes ] && [ "$waiting_threads" -le $((idle_threads + pool_bound)) ] && [ "$received" = "$polls" ] &&
  [ "$stop_status" = 0 ] && awk -v t="$stop_took" -v b="$stop_bound" 'BEGIN {exit !(t <= b)}'
