#!/usr/bin/env bash
# The walkthrough that ./run.sh prints, against a started stack: tools/serve.sh
# --demo lays out the test build in a temporary install home and starts it on
# free loopback ports, as ./run.sh does with its release build; the commands of
# tools/walkthrough.sh then run as printed and every answer is checked. The
# README must show each command. At the stop the demo account and its group
# must be gone, and the server's output must hold no sanitizer report. Of the demo
# accounts that earlier runs left, the start removes only those that a record of
# a finished run names.
#
#   walkthrough-test.sh <source root> <build folder>
set -uo pipefail
src=${1:?usage: walkthrough-test.sh <source root> <build folder>}
build=${2:?usage: walkthrough-test.sh <source root> <build folder>}

if [ "$(id -u)" -ne 0 ]; then
  echo "skipped: the demo account needs root"
  exit 77
fi

tmp=$(mktemp -d /tmp/orvik-walkthrough-XXXXXX)
# nginx's workers run unprivileged and must reach the home's folders.
chmod 755 "$tmp"
home=$tmp/home
output=$tmp/serve-output.log
settings=$home/walkthrough/settings
serve_pid=

# Waits until the command succeeds, for `limit` seconds at most.
wait_for() {
  local limit=$1 deadline
  shift
  deadline=$((SECONDS + limit))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || return 1
    sleep 0.2
  done
}
running() { kill -0 "$serve_pid" 2>/dev/null; }
stopped() { ! running; }
# Ready once the stack has printed all it prints at start (its last line).
ready() { grep -qs "Press Ctrl-C to stop" "$output" || stopped; }

stop_stack() {
  [ -n "$serve_pid" ] || return 0
  kill -TERM "$serve_pid" 2>/dev/null
  wait_for 120 stopped || kill -KILL "$serve_pid" 2>/dev/null
  wait "$serve_pid"
  local status=$?
  serve_pid=
  return "$status"
}
fail() {
  echo "FAIL: $*"
  echo "--- output of tools/serve.sh"
  cat "$output"
  exit 1
}
trap 'stop_stack; rm -rf "$tmp"' EXIT

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# Demo accounts on ports that no stack answers on, as runs leave them: the
# next start removes only what the record of a finished run names.
#   stale    a killed run's: its record names a process that has ended (its
#            id now another process's)
#   crowded  a killed run's too, but another account is a member of its group
#   live     a run that goes on (in another network namespace, or still
#            starting): its record names a running process
#   unknown  no record names it
records=/var/lib/orvik-demo
mark="Orvik demo account, removed when its server stops"
stale_user=orvik-demo-$(free_port)
crowded_user=orvik-demo-$(free_port)
live_user=orvik-demo-$(free_port)
unknown_user=orvik-demo-$(free_port)
made_users="$stale_user $crowded_user $live_user $unknown_user"
live_pid=
remove_made() {
  local user
  [ -z "$live_pid" ] || kill "$live_pid" 2>/dev/null
  for user in $made_users; do
    userdel "$user" 2>/dev/null
    groupdel "$user" 2>/dev/null
    rm -f "$records/$user"
  done
}
trap 'stop_stack; remove_made; rm -rf "$tmp"' EXIT
for user in $made_users; do
  groupadd "$user"
  useradd -M -N -g "$user" -s /usr/sbin/nologin -c "$mark" "$user"
done
usermod -aG "$crowded_user" "$live_user"
# A record: boot, process namespace, process id and its start time.
record_of() {
  local stat
  stat=$(cat "/proc/$1/stat")
  stat=${stat##*) }
  echo "$(cat /proc/sys/kernel/random/boot_id) $(readlink /proc/self/ns/pid) $1 $(cut -d' ' -f20 <<<"$stat")"
}
mkdir -p -m 700 "$records"
sleep 1000 &
live_pid=$!
record_of "$live_pid" >"$records/$live_user"
# A finished run whose process id has been taken since by another process
# (this shell): the start time tells them apart.
ended_record="$(cat /proc/sys/kernel/random/boot_id) $(readlink /proc/self/ns/pid) $$ 1"
echo "$ended_record" >"$records/$stale_user"
echo "$ended_record" >"$records/$crowded_user"

# A port that was free when it was chosen may be taken by a test beside this
# one by the time nginx or the server listens on it: then new ports.
for attempt in 1 2 3; do
  http_port=$(free_port)
  ORVIK_HTTP_PORT=$http_port \
    "$src/tools/serve.sh" "$build" "$home" --demo >"$output" 2>&1 &
  serve_pid=$!
  # serve.sh gives up after 300 seconds itself.
  wait_for 360 ready || fail "the stack did not start within 360 seconds"
  running && break
  stop_stack
  if [ "$attempt" -eq 3 ] ||
    ! grep -Eqs 'in use|cannot listen at port' "$output" "$home/run/nginx/nginx-error.log" "$home/Logs/orvik.txt"; then
    fail "the stack did not start"
  fi
done
user=orvik-demo-$http_port
! getent passwd "$stale_user" >/dev/null || fail "the stale demo account $stale_user is still there"
! getent group "$stale_user" >/dev/null || fail "the stale demo group $stale_user is still there"
[ ! -e "$records/$stale_user" ] || fail "the record of $stale_user is still there"
! getent passwd "$crowded_user" >/dev/null || fail "the stale demo account $crowded_user is still there"
getent group "$crowded_user" >/dev/null || fail "the group $crowded_user went with a member in it"
getent passwd "$live_user" >/dev/null || fail "the account $live_user of a running demo is gone"
[ -e "$records/$live_user" ] || fail "the record of $live_user, a running demo, is gone"
getent passwd "$unknown_user" >/dev/null || fail "the account $unknown_user that no record names is gone"

# What the stack printed is what runs: its settings, then the commands.
login_line=$(grep '^login=' "$settings")
grep -qF -- "  $login_line" "$output" || fail "the printed walkthrough lacks the settings' login"
getent group "$user" | grep -q "^$user:" || fail "no group $user"
grep -q "^admin_group = $user\$" "$home/conf/Orvik.conf" || fail "admin_group is not $user"
# The socket admits its group: nginx's workers' own, which nothing else shares.
[ "$(stat -c %G "$home/run/fastcgi.sock")" = orvik-web ] || fail "the FastCGI socket's group is not orvik-web"
grep -qx 'user www-data orvik-web;' "$home/conf/nginx.conf" || fail "nginx's workers do not run in orvik-web"

"$src/tools/walkthrough.sh" run "$settings" || fail "the walkthrough"

missing=0
while IFS= read -r command; do
  if ! grep -qxF -- "    $command" "$src/README.md"; then
    echo "README.md does not show: $command"
    missing=1
  fi
done < <("$src/tools/walkthrough.sh" print "$settings" | grep -vxFf <(sed 's/^/  /' "$settings") |
  sed -n 's/^  \([^#].*\)$/\1/p')
[ "$missing" -eq 0 ] || fail "README.md and the walkthrough differ"

stop_stack
status=$?
[ "$status" -eq 143 ] || fail "tools/serve.sh ended with $status on SIGTERM"
! getent passwd "$user" >/dev/null || fail "the account $user is still there"
! getent group "$user" >/dev/null || fail "the group $user is still there"
[ ! -e "$settings" ] || fail "the walkthrough settings (with the password) are still there"
! grep -q '^admin_group' "$home/conf/Orvik.conf" || fail "admin_group is still set after the stop"
! grep -E 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$output" || fail "a sanitizer report"
# The console holds the walkthrough, not the texts the server prints as it
# starts and works: those are in their own file.
! grep -E 'In Repository Startup|^execute  /servers/|In Event HandlerPlguin shutdown' "$output" ||
  fail "the server's own traces on the console"
grep -q 'In Repository Startup' "$home/Logs/server-output.txt" || fail "no server output in Logs/server-output.txt"
echo "passed"
