#!/usr/bin/env bash
# Installs what is missing, builds, lays out an install home under build/home,
# configures a stand-alone installation and runs the server behind nginx on
# 127.0.0.1 (tools/serve.sh), then prints a first walkthrough. Ctrl-C stops both.
#
#   ./run.sh [--demo]
#
#   --demo           (or ORVIK_DEMO=1; as root) a throw-away host account to log
#                    in with, in a group of its own set as the administrators
#                    group; it and the group are removed when the server stops
#   ORVIK_HTTP_PORT  nginx's port (default 8080)
#   ORVIK_JOBS       parallel build jobs (default: all processors)
# The server and nginx speak FastCGI over the Unix socket build/home/run/fastcgi.sock.
set -euo pipefail
cd "$(dirname "$0")"

demo=${ORVIK_DEMO:-0}
for option in "$@"; do
  case "$option" in
  --demo) demo=1 ;;
  *)
    echo "usage: [ORVIK_HTTP_PORT=8080] [ORVIK_JOBS=<n>] [ORVIK_DEMO=1] $0 [--demo]" >&2
    exit 2
    ;;
  esac
done
# Said before the build rather than after it.
if [ "$demo" != 0 ] && [ "$(id -u)" -ne 0 ]; then
  echo "error: --demo makes a host account and needs root" >&2
  exit 1
fi

./tools/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BUILD_TESTS=OFF
cmake --build "$build" --parallel "${ORVIK_JOBS:-$(nproc)}"
exec ./tools/serve.sh "$build" build/home "$@"
