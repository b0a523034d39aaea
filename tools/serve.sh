#!/usr/bin/env bash
# Lays out an install home from a build, configures a stand-alone installation
# and runs the server with the simulated controllers behind nginx on
# 127.0.0.1, then prints a first walkthrough (tools/walkthrough.sh). Ctrl-C or
# SIGTERM stops both. ./run.sh runs it with its release build; the walkthrough
# test with the test build.
#
#   tools/serve.sh <build folder> <install home> [--demo]
#
#   --demo           (or ORVIK_DEMO=1; root only) a throw-away host account for
#                    this run, in a group of its own that the configuration names
#                    as the administrators group; removed with its group at the stop
#   ORVIK_HTTP_PORT  nginx's port (default 8080)
#
# The server's FastCGI socket is the Unix socket <install home>/run/fastcgi.sock,
# of nginx's workers' group (orvik-web, made for them, when run as root, else
# this user's group).
set -euo pipefail
tools=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$tools")

usage() {
  echo "usage: $0 <build folder> <install home> [--demo]" >&2
  exit 2
}
[ $# -ge 2 ] || usage
build=$1
home=$(mkdir -p "$2" && cd "$2" && pwd)
shift 2
demo=${ORVIK_DEMO:-0}
for option in "$@"; do
  case "$option" in
  --demo) demo=1 ;;
  *) usage ;;
  esac
done
[ "$demo" = 0 ] || demo=1
http_port=${ORVIK_HTTP_PORT:-8080}
uri_prefix=/veltrax/storage/bk/api/1.0
url=http://127.0.0.1:$http_port$uri_prefix

# A server of another run answering on the port would pass for this one.
if (exec 3<>"/dev/tcp/127.0.0.1/$http_port") 2>/dev/null; then
  echo "error: port $http_port on 127.0.0.1 is in use (ORVIK_HTTP_PORT chooses another)" >&2
  exit 1
fi
if [ "$demo" = 1 ] && [ "$(id -u)" -ne 0 ]; then
  echo "error: --demo makes a host account and needs root" >&2
  exit 1
fi

cmake --install "$build" --prefix "$home" >/dev/null
mkdir -p "$home/conf/languages" "$home/Logs" "$home/plugins" "$home/run/nginx"

# Host logins check passwords through the PAM services "orvik" and
# "orvik-domain"; without them PAM falls back to its "other" service.
if [ "$(id -u)" -eq 0 ]; then
  for service in "$root"/packaging/pam.d/*; do
    [ -e "/etc/pam.d/$(basename "$service")" ] || install -m 644 "$service" /etc/pam.d/
  done
fi

# Sets key = value in the configuration, keeping every other line. The server
# rewrites the file at every start and keeps the keys it does not know.
conf=$home/conf/Orvik.conf
set_key() {
  local key=$1 value=$2
  touch "$conf"
  # It holds the managed-server list key: the service account's alone.
  chmod 600 "$conf"
  if grep -q "^[[:space:]]*${key}[[:space:]]*=" "$conf"; then
    sed -i "s|^[[:space:]]*${key}[[:space:]]*=.*|$key = $value|" "$conf"
  else
    echo "$key = $value" >>"$conf"
  fi
}
get_key() {
  sed -n "s|^[[:space:]]*$1[[:space:]]*=[[:space:]]*||p" "$conf" 2>/dev/null | tail -n 1
}
# Back to the default value.
drop_key() {
  sed -i "/^[[:space:]]*$1[[:space:]]*=/d" "$conf"
}
set_key installation_type 1
# FastCGI over a Unix socket that only nginx's workers (and the server's
# account) can connect to: the socket admits every process of its group, so
# as root the workers run in a group made for them alone (orvik-web), not in
# www-data, which other web programs of the host share. Started as another
# user, nginx's workers run as that user.
fcgi_socket=$home/run/fastcgi.sock
set_key listening_socket "$fcgi_socket"
if [ "$(id -u)" -eq 0 ]; then
  web_group=orvik-web
  getent group "$web_group" >/dev/null || groupadd --system "$web_group"
else
  web_group=$(id -gn)
fi
set_key listening_socket_group "$web_group"
# Discovery listens and announces on the loopback interface only.
set_key slp_interface lo
set_key uri_prefix "$uri_prefix"
# Uploaded firmware images, below the install home.
set_key FW_DIR /server/upload_files

# The demo account: one per stack, named after nginx's port, which no other
# running stack holds. Its comment marks it as ours, so that the leftover of a
# run that could not clean up (killed) is replaced, never another account.
demo_mark="Orvik demo account, removed when its server stops"
# Runs an account tool (useradd, chpasswd, ...), the text after --input on its
# standard input. They fail while another program holds the account files'
# lock: tried again then, for a minute at most.
account_tool() {
  local input='' deadline=$((SECONDS + 60)) errors
  if [ "$1" = --input ]; then
    input=$2
    shift 2
  fi
  until errors=$("$@" <<<"$input" 2>&1 >/dev/null); do
    if [[ "$errors" != *lock* ]] || [ "$SECONDS" -ge "$deadline" ]; then
      echo "$errors" >&2
      return 1
    fi
    sleep 0.2
  done
}
# Each demo run keeps a record of its own process here, written before it
# makes its account and removed after it has removed it. An account is
# removed by another run only when its record shows that the run is gone.
demo_records=/var/lib/orvik-demo
# The record's line for this process: boot, process namespace, process id and
# start time, so that a reused process id or a reboot is told apart.
process_identity() {
  local pid=$1 stat
  stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 1
  # The fields after the program name, which may hold spaces and ")".
  stat=${stat##*) }
  # The start time is field 22, the 20th after the name.
  echo "$(cat /proc/sys/kernel/random/boot_id) $(readlink /proc/self/ns/pid) $pid $(cut -d' ' -f20 <<<"$stat")"
}
# True when the run that wrote the record is provably gone: another boot, or
# no process of that id and start time in this process namespace. A record of
# another process namespace cannot be checked from here: not gone.
record_run_gone() {
  local boot namespace pid start
  read -r boot namespace pid start <"$1" 2>/dev/null || return 1
  [[ "$pid" =~ ^[0-9]+$ ]] || return 1
  [ "$boot" = "$(cat /proc/sys/kernel/random/boot_id)" ] || return 0
  [ "$namespace" = "$(readlink /proc/self/ns/pid)" ] || return 1
  [ "$(process_identity "$pid" 2>/dev/null)" != "$boot $namespace $pid $start" ]
}
# The demo group goes only while no account names it: no listed member, and
# no account's own group (its account is removed first).
remove_demo_group() {
  local group=$1 gid
  gid=$(getent group "$group" | cut -d: -f3) || return 0
  if [ -n "$(getent group "$group" | cut -d: -f4)" ] || getent passwd | cut -d: -f4 | grep -qx "$gid"; then
    echo "note: the group $group has members: left in place" >&2
    return 0
  fi
  account_tool groupdel "$group" || true
}
# Demo accounts of runs that ended without cleaning up (killed): only what a
# record of a finished run names is removed, with its group.
remove_stale_demo_accounts() {
  local record user
  for record in "$demo_records"/orvik-demo-*; do
    [ -f "$record" ] || continue
    user=$(basename "$record")
    record_run_gone "$record" || continue
    if getent passwd "$user" >/dev/null; then
      if [ "$(getent passwd "$user" | cut -d: -f5)" != "$demo_mark" ]; then
        echo "note: $user is not a demo account any more: left in place" >&2
        rm -f "$record"
        continue
      fi
      account_tool userdel "$user" || continue
    fi
    remove_demo_group "$user"
    rm -f "$record"
  done
}
[ "$(id -u)" -ne 0 ] || remove_stale_demo_accounts
demo_user=orvik-demo-$http_port
demo_made=
# The administrators group the stop puts back. A demo group there was left by a
# run that could not clean up: it is gone.
admin_group_before=$(get_key admin_group)
if [[ "$admin_group_before" == orvik-demo-* ]]; then
  admin_group_before=
  drop_key admin_group
fi
remove_demo_account() {
  [ -n "$demo_made" ] || return 0
  demo_made=
  account_tool userdel "$demo_user" && remove_demo_group "$demo_user" && rm -f "$demo_records/$demo_user" || true
  if [ -n "$admin_group_before" ]; then
    set_key admin_group "$admin_group_before"
  else
    drop_key admin_group
  fi
}
if [ "$demo" = 1 ]; then
  # What is left now belongs to a run that may still be going (or to no run
  # of this script): never taken over.
  if getent passwd "$demo_user" >/dev/null || getent group "$demo_user" >/dev/null; then
    echo "error: an account or group $demo_user exists that no finished demo run left; remove it or choose another ORVIK_HTTP_PORT" >&2
    exit 1
  fi
  demo_password=$(od -An -N12 -tx1 /dev/urandom | tr -d ' \n')
  mkdir -p -m 700 "$demo_records"
  process_identity $$ >"$demo_records/$demo_user"
  account_tool groupadd "$demo_user"
  demo_made=1
  trap remove_demo_account EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
  account_tool useradd -M -N -g "$demo_user" -s /usr/sbin/nologin -c "$demo_mark" "$demo_user"
  account_tool --input "$demo_user:$demo_password" chpasswd
  # Its group gives full access, to it alone, until the stop puts the
  # setting back.
  set_key admin_group "$demo_user"
fi

# nginx with its own configuration, pid and logs in the install home.
run_dir=$home/run/nginx
# Reports: readable by the server's user and nginx's workers (their group),
# by nobody else; new files inherit the group.
report_dir=$home/server/html/report
mkdir -p "$report_dir"
chmod 755 "$home/server" "$home/server/html"
chmod 2750 "$report_dir"
chgrp "$web_group" "$report_dir" 2>/dev/null || true
mkdir -p "$home/server/html/logs"
chmod 2750 "$home/server/html/logs"
chgrp "$web_group" "$home/server/html/logs" 2>/dev/null || true
"$root"/packaging/nginx/render-conf.sh "$run_dir" "$http_port" "$fcgi_socket" "$uri_prefix" "$report_dir" \
  "$home/server/upload_tmp" "$web_group" >"$home/conf/nginx.conf"
chmod 755 "$home" "$home/run" "$run_dir"

# The walkthrough's settings and cookie jar: the account's password and a
# session, for the service account's eyes only.
walk_dir=$home/walkthrough
mkdir -p "$walk_dir"
chmod 700 "$walk_dir"
rm -f "$walk_dir/settings" "$walk_dir/cookies.txt"
# The simulator's control socket (drovexsim-ctl), which raises the events.
sim_socket=$home/run/drovexsim.sock

server_pid=
nginx_pid=
stop_all() {
  trap - INT TERM EXIT
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && wait "$nginx_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  rm -f "$walk_dir/settings"
  local removed=${demo_made:+; removed the account $demo_user and its group}
  remove_demo_account
  echo "Stopped the server and nginx$removed."
}
trap stop_all EXIT
trap 'stop_all; exit 130' INT
trap 'stop_all; exit 143' TERM

# The console shows the walkthrough and what the server says on its error
# output (its warnings); what it prints on its standard output (start and
# command traces) goes to a file beside its log.
server_output=$home/Logs/server-output.txt
ORVIKHOME=$home DROVEX_SIM_CONTROL=$sim_socket "$home/bin/Orvik" >>"$server_output" &
server_pid=$!
/usr/sbin/nginx -p "$run_dir" -e "$run_dir/nginx-error.log" -c "$home/conf/nginx.conf" &
nginx_pid=$!

# The application answers (405 for an unknown path) once its plugins have
# started; a sanitized build on a busy machine takes its time.
deadline=$((SECONDS + 300))
while :; do
  status=$(curl -s -o /dev/null -w '%{http_code}' "$url/readiness" || true)
  case "$status" in 000 | 502 | 504) ;; *) break ;; esac
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "The server ended while starting; see $home/Logs/orvik.txt" >&2
    exit 1
  fi
  if ! kill -0 "$nginx_pid" 2>/dev/null; then
    echo "nginx ended while starting; see $run_dir/nginx-error.log" >&2
    exit 1
  fi
  if [ "$SECONDS" -ge "$deadline" ]; then
    echo "The server did not answer within 300 seconds; see $home/Logs/orvik.txt" >&2
    exit 1
  fi
  sleep 0.2
done

cat <<INFO

Orvik is running behind nginx at $url
  install home  $home
  log           $home/Logs/orvik.txt
  its output    $server_output

INFO
if [ -n "$demo_made" ]; then
  "$tools/walkthrough.sh" settings "$url" "$home" "$demo_user" "$demo_password" >"$walk_dir/settings"
  cat <<INFO
Demo account (full access; it and its group go when the server stops):
  user      $demo_user
  password  $demo_password

INFO
else
  "$tools/walkthrough.sh" settings "$url" "$home" >"$walk_dir/settings"
  admin_group=$(get_key admin_group)
  admin_group=${admin_group:-sudo}
  cat <<INFO
Logging in takes a host account with a password, which PAM checks (root
usually has none on a fresh machine). Members of the administrators group get
full access, other accounts read only; admin_group in
  $conf
names that group (now "$admin_group"). Either run ./run.sh --demo (as root)
for a throw-away account in a group of its own, or use an account of yours:
  useradd -M -s /usr/sbin/nologin alice && passwd alice
  groupadd orvik-admins && usermod -aG orvik-admins alice   # full access:
  # set "admin_group = orvik-admins" in that file and start again
and put its name and password in the login line below.
INFO
  if [ "$(id -u)" -ne 0 ]; then
    echo "The server runs as $(id -un), not root: PAM checks no other account's password."
  fi
  echo
fi
"$tools/walkthrough.sh" print "$walk_dir/settings"
cat <<INFO

Press Ctrl-C to stop the server and nginx.
INFO
wait "$server_pid"
