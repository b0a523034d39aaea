#!/usr/bin/env bash
# Writes the nginx configuration for one server from orvik.conf.in:
#   render-conf.sh <run dir> <http port> <fastcgi socket> <uri prefix> <report dir> [<upload body dir>
#                  [<worker group>]] > nginx.conf
# The fastcgi socket is the server's listening_socket (an absolute path), or
# a port on 127.0.0.1 for a server that listens on TCP.
# The run dir holds nginx's pid, logs and temporary folders (created here);
# the report dir is <install home>/server/html/report, served as /report/,
# and its sibling logs folder (event-log downloads) as /logs/;
# the upload body dir is <install home>/server/upload_tmp, where the server
# takes uploaded firmware images from (default <run dir>/upload_tmp, for runs
# without uploads).
# The worker group is the group nginx's workers run in when nginx starts as
# root (default www-data): the server's socket group (listening_socket_group)
# and the report folders' group. The socket admits every process of that
# group: a group made for nginx alone keeps other programs of www-data out.
set -euo pipefail
run_dir=$1 http_port=$2 fcgi_socket=$3 uri_prefix=$4 report_dir=$5 upload_dir=${6:-$1/upload_tmp}
worker_group=${7:-www-data}
case "$fcgi_socket" in
/*) fcgi_server=unix:$fcgi_socket ;;
*) fcgi_server=127.0.0.1:$fcgi_socket ;;
esac
mkdir -p "$run_dir"/{client_body,fastcgi,proxy,uwsgi,scgi}
sed -e "s|@RUN_DIR@|$run_dir|g" -e "s|@HTTP_PORT@|$http_port|g" \
    -e "s|@FCGI_SERVER@|$fcgi_server|g" -e "s|@URI_PREFIX@|$uri_prefix|g" \
    -e "s|@REPORT_DIR@|$report_dir|g" -e "s|@DOWNLOAD_DIR@|$(dirname "$report_dir")/logs|g" -e "s|@UPLOAD_BODY_DIR@|$upload_dir|g" \
    -e "s|@WORKER_GROUP@|$worker_group|g" \
    "$(dirname "$0")/orvik.conf.in"
