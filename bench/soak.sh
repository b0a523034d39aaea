#!/usr/bin/env bash
# A soak: the server (Release build) behind nginx over a simulated Brimlok
# controller of 240 drives (bench/scale-hardware.py) under mixed reads at 64
# connections for some minutes: the controller document, the drive,
# virtual-drive and drive-group lists and the controller's health, in turn.
# Meanwhile controller events are raised through the simulator's control
# socket (a drive's information changed, in turn over the drives, and now and
# then the controller's properties), which the repository refreshes on and
# the event producer publishes, and a session registered for events follows
# its long poll. The server's resident size and thread count are sampled
# every few seconds. Prints the resident size after the warm-up (the first
# minute, or half of a shorter run), at its peak and at the end, the failed
# requests (answers other than 2xx or 3xx, and socket errors), the events
# raised and received, and whether the threads came back to their idle count
# once the load and the poll ended; and the peak resident size of each minute,
# which shows whether it still grows once the allocator's arenas have reached
# the load's working size (a few minutes). Fails when a request failed or the
# threads did not come back.
#
#   bench/soak.sh [minutes (default 10)]
#
# Environment: as bench/common.sh, and ORVIK_BENCH_SAMPLE_SECONDS (default 5),
# ORVIK_BENCH_EVENT_SECONDS (between two events, default 1).
# Everything it starts is stopped on exit; the whole run is bounded.
set -euo pipefail
cd "$(dirname "$0")/.."
. bench/common.sh
minutes=${1:-10}
seconds=$(awk -v m="$minutes" 'BEGIN { printf "%d", m * 60 }')
[ "$seconds" -gt 0 ] || { echo "usage: bench/soak.sh [minutes]" >&2; exit 2; }
sample_seconds=${ORVIK_BENCH_SAMPLE_SECONDS:-5}
event_seconds=${ORVIK_BENCH_EVENT_SECONDS:-1}
warmup=$((seconds / 2 < 60 ? seconds / 2 : 60))
drives=240
connections=64

bench_require wrk curl nginx
bench_bound $((seconds + 900)) "$0" "$@"
bench_prepare soak
bench/scale-hardware.py "$drives" "$work/hardware.json"
bench_stack soak "$work/hardware.json"
bench_login soak
readers=${stack_cookie[soak]}
bench_login soak true
listener=${stack_cookie[soak]}
server_pid=${stack_server[soak]}
base=$(bench_base soak)
api=$(bench_api soak)
control() { "${stack_home[soak]}/bin/drovexsim-ctl" "${stack_socket[soak]}" "$@" >/dev/null; }

# The mixed reads, in turn, with the reading session.
controller=/servers/0/controllers/0
health_body="{\\\"type\\\": \\\"CONTROLLER\\\", \\\"details\\\": true, \\\"uri\\\": \\\"$uri_prefix$controller\\\"}"
cat >"$work/mixed.lua" <<EOF
local get = {["Cookie"] = "${readers#Cookie: }"}
local post = {["Cookie"] = "${readers#Cookie: }", ["Content-Type"] = "application/json"}
local requests = {}
local turn = 0
init = function(args)
  requests = {
    wrk.format("GET", "$uri_prefix$controller", get),
    wrk.format("GET", "$uri_prefix$controller/physicalDevices", get),
    wrk.format("GET", "$uri_prefix$controller/virtualdrives", get),
    wrk.format("GET", "$uri_prefix$controller/drivegroups", get),
    wrk.format("POST", "$uri_prefix$controller/health", post, "$health_body"),
  }
end
request = function()
  turn = turn % #requests + 1
  return requests[turn]
end
EOF
# Every resource answers before the load (and fills the caches).
for r in "" /physicalDevices /virtualdrives /drivegroups; do
  status=$(curl -s -o /dev/null -w '%{http_code}' -H "$readers" "$api$controller$r")
  [ "$status" = 200 ] || { echo "GET $controller$r answers $status" >&2; exit 1; }
done
threads_idle=$(threads "$server_pid")
echo "== $drives drives, $connections connections, ${seconds}s; server threads idle: $threads_idle"

# The event listener: long polls of the registered session, each from where
# the last one's Location points.
poll=$(/usr/bin/python3 -c 'import json,sys; u=json.load(open(sys.argv[1]))["value"]["uris"]["eventMonitoring"]; print(u[u.find("/servers/"):])' \
  "$work/soak/login.json")
(
  curl_pid=
  trap 'kill "$curl_pid" 2>/dev/null; exit 0' TERM
  while :; do
    : >"$work/poll-headers"
    : >"$work/poll.json"
    curl -s -D "$work/poll-headers" -o "$work/poll.json" --max-time 120 -H "$listener" "$api$poll" >/dev/null &
    curl_pid=$!
    wait "$curl_pid" || true
    grep -o '"typeId" *: *[0-9]*' "$work/poll.json" >>"$work/received" || true
    next=$(tr -d '\r' <"$work/poll-headers" | sed -n 's/^[Ll]ocation: *//p' | head -1)
    if [ -n "$next" ]; then
      poll=${poll%/*}/${next##*/}
    else
      sleep 1
    fi
  done
) &
listener_pid=$!
bench_track term "$listener_pid"

# The events: drive information of each drive in turn (enclosure and slot
# from the hardware file's layout), every tenth one the controller's
# properties.
: >"$work/raised"
: >"$work/received"
(
  i=0
  while :; do
    if [ $((i % 10)) = 9 ]; then
      control event 0 303 && echo 303 >>"$work/raised"
    else
      d=$((i % drives))
      arg=$(printf '%02x%02x%02x%02x' $((d & 255)) $((d >> 8)) $((248 + d / 60)) $((d % 60)))
      control event 0 113 locale=2 kind=10 "arg=$arg" && echo 113 >>"$work/raised"
    fi
    i=$((i + 1))
    sleep "$event_seconds"
  done
) &
producer_pid=$!
bench_track term "$producer_pid"

bench_sample "$server_pid" "$sample_seconds" "$work/samples"
bench_wrk "$work/wrk.txt" "$connections" "$seconds" "$base" -s "$work/mixed.lua"
kill "$producer_pid" "$listener_pid" 2>/dev/null || true
wait "$producer_pid" "$listener_pid" 2>/dev/null || true
cat "$work/wrk.txt"

# The resident size at the sample nearest to a time.
rss_at() { awk -v t="$1" 'NR == 1 || ($1 <= t) {v = $2} END {print v}' "$work/samples"; }
failed=$(wrk_failed "$work/wrk.txt")
# A poll cut off at the end ends in the server once its time is up.
back=no
wait_for_threads "$server_pid" "$threads_idle" 90 && back=yes
# The server gives its free pages back every 10 s.
sleep 11
rss_after=$(rss_kb "$server_pid")
echo
echo "== soak of ${seconds}s at $connections connections over $drives drives"
echo "requests: $(wrk_requests "$work/wrk.txt"), $(wrk_rps "$work/wrk.txt") req/s, p99 $(wrk_p99 "$work/wrk.txt") ms, failed: $failed"
echo "events raised: $(wc -l <"$work/raised"), received by the long poll: $(wc -l <"$work/received" 2>/dev/null || echo 0)"
echo "server RSS: after the warm-up (${warmup}s) $(rss_at "$warmup") kB, peak $(awk '$2 > p {p = $2} END {print p}' "$work/samples") kB, at the end $(rss_at "$seconds") kB, once the threads were back and 11 s later $rss_after kB"
echo "server RSS, the peak of each minute under load (MB): $(awk -v end="$seconds" '$1 < end {m = int($1 / 60); if ($2 > p[m]) p[m] = $2; if (m > last) last = m} END {for (i = 0; i <= last; i++) printf "%s%d", (i ? " " : ""), p[i] / 1024}' "$work/samples")"
echo "server threads: idle $threads_idle, peak $(awk '$3 > p {p = $3} END {print p}' "$work/samples"), after the load $(threads "$server_pid") (back to idle: $back)"
[ "$failed" = 0 ] && [ "$back" = yes ]
