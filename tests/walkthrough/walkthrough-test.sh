#!/usr/bin/env bash
# The walkthrough that ./run.sh prints, against a started stack: tools/serve.sh
# --demo lays out the test build in a temporary install home and starts it on
# free loopback ports, as ./run.sh does with its release build; the commands of
# tools/walkthrough.sh then run as printed and every answer is checked. The
# README must show each command. At the stop the demo account and its group
# must be gone, and the server's output must hold no sanitizer report.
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

# The leftover of a killed run: a marked demo account and its group on a port
# no stack answers on. The next start removes both.
stale_user=orvik-demo-$(free_port)
groupadd "$stale_user"
useradd -M -N -g "$stale_user" -s /usr/sbin/nologin -c "Orvik demo account, removed when its server stops" \
  "$stale_user"
trap 'stop_stack; userdel "$stale_user" 2>/dev/null; groupdel "$stale_user" 2>/dev/null; rm -rf "$tmp"' EXIT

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

# What the stack printed is what runs: its settings, then the commands.
login_line=$(grep '^login=' "$settings")
grep -qF -- "  $login_line" "$output" || fail "the printed walkthrough lacks the settings' login"
getent group "$user" | grep -q "^$user:" || fail "no group $user"
grep -q "^admin_group = $user\$" "$home/conf/Orvik.conf" || fail "admin_group is not $user"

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
echo "passed"
