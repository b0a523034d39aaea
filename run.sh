#!/usr/bin/env bash
# Installs what is missing, builds, lays out an install home under build/home,
# configures a stand-alone installation and runs the server behind nginx on
# 127.0.0.1. Ctrl-C stops both.
#
#   ORVIK_HTTP_PORT  nginx's port (default 8080)
#   ORVIK_FCGI_PORT  the server's FastCGI port (default 9000)
#   ORVIK_JOBS       parallel build jobs (default: all processors)
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD

./tools/install-deps.sh

build=build/release
home=$root/build/home
http_port=${ORVIK_HTTP_PORT:-8080}
fcgi_port=${ORVIK_FCGI_PORT:-9000}
uri_prefix=/veltrax/storage/bk/api/1.0

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BUILD_TESTS=OFF
cmake --build "$build" --parallel "${ORVIK_JOBS:-$(nproc)}"
cmake --install "$build" --prefix "$home"
mkdir -p "$home/conf/languages" "$home/Logs" "$home/plugins" "$home/run/nginx"

# Host logins check passwords through the PAM services "orvik" and
# "orvik-domain"; without them PAM falls back to its "other" service.
if [ "$(id -u)" -eq 0 ]; then
  for service in packaging/pam.d/*; do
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
  if grep -q "^[[:space:]]*$key[[:space:]]*=" "$conf"; then
    sed -i "s|^[[:space:]]*$key[[:space:]]*=.*|$key = $value|" "$conf"
  else
    echo "$key = $value" >>"$conf"
  fi
}
set_key installation_type 1
set_key listening_port "$fcgi_port"
# Discovery listens and announces on the loopback interface only.
set_key slp_interface lo
set_key uri_prefix "$uri_prefix"
# Uploaded firmware images, below the install home.
set_key FW_DIR /server/upload_files

# nginx with its own configuration, pid and logs in the install home.
run_dir=$home/run/nginx
# Reports: readable by the server's user and nginx's workers (group www-data
# when nginx starts as root), by nobody else; new files inherit the group.
report_dir=$home/server/html/report
mkdir -p "$report_dir"
chmod 755 "$home/server" "$home/server/html"
chmod 2750 "$report_dir"
chgrp www-data "$report_dir" 2>/dev/null || true
mkdir -p "$home/server/html/logs"
chmod 2750 "$home/server/html/logs"
chgrp www-data "$home/server/html/logs" 2>/dev/null || true
packaging/nginx/render-conf.sh "$run_dir" "$http_port" "$fcgi_port" "$uri_prefix" "$report_dir" \
  "$home/server/upload_tmp" >"$home/conf/nginx.conf"
chmod 755 "$home" "$home/run" "$run_dir"

server_pid=
nginx_pid=
stop_all() {
  trap - INT TERM EXIT
  [ -n "$nginx_pid" ] && kill -TERM "$nginx_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && wait "$nginx_pid" 2>/dev/null || true
  [ -n "$server_pid" ] && wait "$server_pid" 2>/dev/null || true
  echo "Stopped the server and nginx."
}
trap stop_all INT TERM EXIT

ORVIKHOME=$home "$home/bin/Orvik" &
server_pid=$!
/usr/sbin/nginx -p "$run_dir" -e "$run_dir/nginx-error.log" -c "$home/conf/nginx.conf" &
nginx_pid=$!

url=http://127.0.0.1:$http_port$uri_prefix
# The application answers (405 for an unknown path) once its plugins have started.
for _ in $(seq 1 600); do
  if ! kill -0 "$server_pid" 2>/dev/null; then
    echo "The server ended while starting; see $home/Logs/orvik.txt" >&2
    exit 1
  fi
  status=$(curl -s -o /dev/null -w '%{http_code}' "$url/readiness" || true)
  [ "$status" != "000" ] && [ "$status" != "502" ] && [ "$status" != "504" ] && break
  sleep 0.2
done

cat <<INFO

Orvik is running behind nginx at $url
  install home  $home
  log           $home/Logs/orvik.txt

Try:
  curl -i $url/servers/0/login

Press Ctrl-C to stop the server and nginx.
INFO
wait "$server_pid"
