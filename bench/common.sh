# shellcheck shell=bash
# The machinery of the benches, sourced by each after `set -euo pipefail` and
# a `cd` to the source tree (load.sh and event-polls.sh, which run a test
# build, take only free_port). For the Release benches (compare.sh, scale.sh,
# soak.sh): the bound on the whole run, the Release build and its install
# home, stacks of one server behind one nginx on loopback, the login, wrk runs
# and what is read from them, the server's CPU time, memory and threads, and
# the clean-up of everything started. Each stack is named; its values are in
# the arrays below under that name.
#
# Environment: ORVIK_BENCH_BUILD (build dir, default build/bench),
# ORVIK_BENCH_JOBS (build jobs, default 4), ORVIK_BENCH_KEEP_CONN=0 (nginx
# opens a FastCGI connection for every request instead of keeping them).
# A script sets server_wrapper (an array, a command and its options) to start
# the server under that command.
# Logs in as a throw-away local account when run as root (removed at the
# end); otherwise ORVIK_BENCH_USER and ORVIK_BENCH_PASSWORD name an account.

uri_prefix=/veltrax/storage/bk/api/1.0
build=${ORVIK_BENCH_BUILD:-build/bench}
jobs=${ORVIK_BENCH_JOBS:-4}
keep_conn=${ORVIK_BENCH_KEEP_CONN:-1}

server_wrapper=()

declare -A stack_home=() stack_http=() stack_fcgi=() stack_server=() stack_nginx=() stack_socket=() stack_cookie=()
# Started processes as "<how to stop> <pid>", stopped last first.
started=()
account=
work=

# The tools a bench needs, each on PATH or in /usr/sbin.
bench_require()
{
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || [ -x "/usr/sbin/$tool" ] || { echo "$tool is missing" >&2; exit 1; }
  done
}

# Runs the calling script again under `timeout`: the whole run ends within
# <seconds>, whatever hangs. Call as: bench_bound <seconds> "$0" "$@"
bench_bound()
{
  local limit=$1
  shift
  if [ -z "${ORVIK_BENCH_BOUNDED:-}" ]; then
    ORVIK_BENCH_BOUNDED=1 exec timeout --foreground -k 10 "$limit" "$@"
  fi
}

free_port() { /usr/bin/python3 -c 'import socket;s=socket.socket();s.bind(("127.0.0.1",0));print(s.getsockname()[1])'; }
# nginx's workers' group (www-data when nginx starts as root, else this
# user's), and the configuration lines of a FastCGI Unix socket at <path> of it.
fcgi_socket_group() { [ "$(id -u)" -eq 0 ] && echo www-data || id -gn; }
fcgi_socket_settings() {
  printf 'listening_socket = %s\nlistening_socket_group = %s\n' "$1" "$(fcgi_socket_group)"
}

# The Release build, installed once into $work/install; the work folder
# /tmp/orvik-<name>-XXXXXX holds everything of the run and goes at the end.
bench_prepare()
{
  echo "== Release build in $build"
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVIK_SANITIZE=OFF -DORVIK_BUILD_TESTS=OFF >/dev/null
  cmake --build "$build" -j"$jobs" >/dev/null
  work=$(mktemp -d "/tmp/orvik-$1-XXXXXX")
  chmod 755 "$work"
  trap bench_cleanup EXIT
  trap 'exit 1' INT TERM
  cmake --install "$build" --prefix "$work/install" >/dev/null
}

bench_track() { started+=("$1 $2"); }

bench_cleanup()
{
  set +e
  local i how pid
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    read -r how pid <<<"${started[$i]}"
    kill -0 "$pid" 2>/dev/null || continue
    case $how in
      int) kill -INT "$pid" ;;
      server)
        kill -TERM "$pid"
        for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.2; done
        kill -KILL "$pid" 2>/dev/null
        ;;
      *) kill -TERM "$pid" ;;
    esac
    wait "$pid" 2>/dev/null
  done
  [ -n "$account" ] && userdel "$account" 2>/dev/null
  [ -n "$work" ] && rm -rf "$work"
}

# A stack <name>: a copy of the install home with its own FastCGI port, the
# simulator's hardware file <hardware> (the built-in default when empty) and
# control socket, and an nginx in front of it on its own HTTP port; the
# server under server_wrapper when that is set. The nginx
# configuration is the installed one without request logging (the
# references log nothing either); <extra> is written in its http block before
# the server block, <locations> in the server block before the server's
# location. Starts both and waits until the server answers.
bench_stack()
{
  local name=$1 hardware=${2:-} extra=${3:-} locations=${4:-}
  local dir=$work/$name
  local home=$dir/home
  mkdir -p "$dir/run"
  cp -a "$work/install" "$home"
  mkdir -p "$home/conf/languages" "$home/Logs" "$home/plugins"
  stack_home[$name]=$home
  stack_http[$name]=$(free_port)
  stack_fcgi[$name]=$dir/run/fastcgi.sock
  stack_socket[$name]=$dir/sim.sock
  printf 'installation_type = 1\nslp_interface = lo\nuri_prefix = %s\n' "$uri_prefix" >"$home/conf/Orvik.conf"
  fcgi_socket_settings "${stack_fcgi[$name]}" >>"$home/conf/Orvik.conf"
  [ -z "$hardware" ] || cp "$hardware" "$home/conf/drovexsim.json"

  local conf=$dir/run/nginx.conf
  packaging/nginx/render-conf.sh "$dir/run" "${stack_http[$name]}" "${stack_fcgi[$name]}" "$uri_prefix" \
    "$dir/run/report" >"$conf"
  sed -i "s|^    access_log .*|    access_log off;|" "$conf"
  if [ -n "$extra" ]; then
    awk -v text="$extra" '/^    server {/ && !done { print text; done = 1 } { print }' "$conf" >"$conf.new"
    mv "$conf.new" "$conf"
  fi
  if [ -n "$locations" ]; then
    awk -v text="$locations" -v at="        location ^~ $uri_prefix/ {" \
      '$0 == at && !done { print text; done = 1 } { print }' "$conf" >"$conf.new"
    mv "$conf.new" "$conf"
  fi
  if [ "$keep_conn" = 0 ]; then
    # As before kept connections: a new FastCGI connection for every request.
    sed -i -e "/fastcgi_keep_conn on;/d" -e "/^        keepalive [0-9]*;/d" "$conf"
  fi

  ORVIKHOME=$home DROVEX_SIM_CONTROL=${stack_socket[$name]} ${server_wrapper[@]+"${server_wrapper[@]}"} \
    "$home/bin/Orvik" >"$dir/server.log" 2>&1 &
  stack_server[$name]=$!
  bench_track server "${stack_server[$name]}"
  /usr/sbin/nginx -p "$dir/run" -e "$dir/run/nginx-error.log" -c "$conf" &
  stack_nginx[$name]=$!
  bench_track term "${stack_nginx[$name]}"

  local api
  api=$(bench_api "$name")
  for _ in $(seq 1 300); do
    [ "$(curl -s -o /dev/null -w '%{http_code}' "$api/servers/0/login" || true)" != 502 ] && return 0
    sleep 0.2
  done
  echo "the server of $name did not come up" >&2
  exit 1
}

# The keepalive pool size of the server's upstream in the installed nginx
# configuration: a reference upstream takes the same.
bench_upstream_keepalive() { sed -n 's/^        keepalive \([0-9]*\);/\1/p' packaging/nginx/orvik.conf.in | head -1; }

bench_base() { echo "http://127.0.0.1:${stack_http[$1]}"; }
bench_api() { echo "http://127.0.0.1:${stack_http[$1]}$uri_prefix"; }

# Logs in to the stack: stack_cookie[<name>] is the session's cookie header.
# [events] true registers the session for events.
bench_login()
{
  local name=$1 events=${2:-false}
  if [ -z "$account" ] && [ "$(id -u)" -eq 0 ]; then
    account=orvb$(od -An -N3 -tu4 /dev/urandom | tr -d ' ')
    password=Pw-$(od -An -N6 -tx1 /dev/urandom | tr -d ' \n')-x
    useradd -M -N -s /usr/sbin/nologin "$account"
    echo "$account:$password" | chpasswd
    user=$account
  elif [ -z "$account" ]; then
    user=${ORVIK_BENCH_USER:?not root: set ORVIK_BENCH_USER and ORVIK_BENCH_PASSWORD}
    password=${ORVIK_BENCH_PASSWORD:?}
  fi
  local body="{\"username\": \"$user\", \"password\": \"$password\", \"authentication\": {\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": $events}"
  local session
  session=$(curl -s -D - -o "$work/$name/login.json" -H 'Content-Type: application/json' -d "$body" \
    "$(bench_api "$name")/servers/0/login" |
    tr -d '\r' | sed -n 's/^[Ss]et-[Cc]ookie: *SESSIONID=\([^;]*\).*/\1/p' | head -1)
  [ -n "$session" ] || { echo "login to $name failed" >&2; exit 1; }
  stack_cookie[$name]="Cookie: SESSIONID=$session"
}

# A wrk script that sends every request as a POST of <body> (JSON).
bench_post_script()
{
  local file=$1 body=$2
  body=${body//\\/\\\\}
  body=${body//\"/\\\"}
  printf 'wrk.method = "POST"\nwrk.body = "%s"\nwrk.headers["Content-Type"] = "application/json"\n' "$body" >"$file"
}

# wrk with 4 threads for <seconds> at <connections>; its report in <out>.
# Further arguments go to wrk before the URL.
bench_wrk()
{
  local out=$1 connections=$2 seconds=$3 url=$4
  shift 4
  wrk -t4 -c"$connections" -d"${seconds}s" --timeout 10s --latency "$@" "$url" >"$out"
}

# Latency text from wrk ("812.00us", "1.20ms", "1.05s") in milliseconds.
to_ms() { awk -v v="$1" 'BEGIN { n = v + 0; if (v ~ /us$/) n /= 1000; else if (v ~ /ms$/) ; else if (v ~ /m$/) n *= 60000; else if (v ~ /s$/) n *= 1000; printf "%.3f", n }'; }

# From a wrk report: requests per second, p50 and p99 in ms, requests, and
# failed requests (answers other than 2xx or 3xx, and socket errors).
wrk_rps() { awk '/^Requests\/sec:/ {print $2}' "$1"; }
wrk_requests() { awk '/requests in/ {print $1}' "$1"; }
wrk_p50() { to_ms "$(awk '$1 == "50%" {print $2}' "$1")"; }
wrk_p99() { to_ms "$(awk '$1 == "99%" {print $2}' "$1")"; }
wrk_failed()
{
  awk '/Non-2xx or 3xx responses:/ {n += $NF}
       /Socket errors:/ {for (i = 3; i <= NF; i += 2) n += $(i + 1)}
       END {print n + 0}' "$1"
}

# Of a process: CPU ticks (user and system), resident size in kB, threads.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status"; }
threads() { awk '/^Threads:/ {print $2}' "/proc/$1/status"; }
ticks_per_second=$(getconf CLK_TCK)
# CPU milliseconds per request from a tick difference and a request count.
cpu_ms_per_request() { awk -v d="$1" -v n="$2" -v hz="$ticks_per_second" 'BEGIN { if (n > 0) printf "%.4f", d * 1000 / hz / n; else print "-" }'; }

# The median of the numbers on standard input ("-" without any).
median() { sort -g | awk '{v[NR] = $1} END { if (NR == 0) print "-"; else print v[int((NR + 1) / 2)] }'; }

# Waits (<seconds>, default 20, at most) until the process has no more
# threads than <count>.
wait_for_threads()
{
  local pid=$1 count=$2 seconds=${3:-20}
  for _ in $(seq 1 $((seconds * 5))); do
    [ "$(threads "$pid")" -le "$count" ] && return 0
    sleep 0.2
  done
  return 1
}

# In the background while the process runs: every <interval> seconds a line
# "<seconds since the start> <resident kB> <threads>" appended to <file>.
bench_sample()
{
  local pid=$1 interval=$2 file=$3
  (
    start=$SECONDS
    while kill -0 "$pid" 2>/dev/null; do
      echo "$((SECONDS - start)) $(rss_kb "$pid" 2>/dev/null || echo 0) $(threads "$pid" 2>/dev/null || echo 0)" >>"$file"
      sleep "$interval"
    done
  ) &
  bench_track term $!
}
