#!/usr/bin/env bash
# Runs the test suite of an existing build the way ./test.sh runs it, on a
# host unlike the one it was written on: a host name that /etc/hosts does not
# list and no resolver knows, a time zone of a 45-minute offset with a
# daylight-saving shift in December, another /etc/os-release, another locale,
# and TCP and UDP port 427 (SLP) held by another program. It finds the tests
# that pin a fact of the machine or need a port of the host. It builds
# nothing: run ./test.sh first. Needs root (a UTS and a mount namespace of its
# own: the host keeps its name and files).
#
#   tools/other-host-test.sh                  # build/test (or $ORVIK_TEST_BUILD)
#   tools/other-host-test.sh -R E2E           # arguments go to ctest
set -euo pipefail
cd "$(dirname "$0")/.."

build=${ORVIK_TEST_BUILD:-build/test}
if [ ! -f "$build/CTestTestfile.cmake" ]; then
  echo "no test build in $build: run ./test.sh first" >&2
  exit 2
fi
if [ "$(id -u)" != 0 ]; then
  echo "needs root for its own UTS and mount namespaces" >&2
  exit 2
fi

work=$(mktemp -d /tmp/orvik-other-host-XXXXXX)
holder=
cleanup() {
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Port 427 of the host, TCP and UDP, held for the whole run where it is free.
/usr/bin/python3 - <<'EOF' &
import signal, socket, sys
held = []
for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
    s = socket.socket(socket.AF_INET, kind)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    try:
        s.bind(("0.0.0.0", 427))
        if kind == socket.SOCK_STREAM:
            s.listen(8)
        held.append(s)
    except OSError as error:
        print("port 427 not held:", error, file=sys.stderr)
signal.pause()
EOF
holder=$!

name=orvik-elsewhere-7
grep -v -w "$name" /etc/hosts >"$work/hosts"
cat >"$work/os-release" <<'EOF'
PRETTY_NAME="Elsewhere Linux 3 (other)"
NAME="Elsewhere Linux"
VERSION_ID="3"
ID=elsewhere
EOF

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export TZ=Pacific/Chatham LANG=de_DE.UTF-8 LC_ALL=
jobs=$(($(nproc) * 2))
unshare --uts --mount --propagation private bash -c '
  set -e
  hostname "$1"
  mount --bind "$2/hosts" /etc/hosts
  mount --bind "$2/os-release" /etc/os-release
  shift 2
  exec ctest "$@"' other-host "$name" "$work" --test-dir "$build" --output-on-failure -j "$jobs" "$@"
