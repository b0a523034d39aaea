#!/usr/bin/env bash
# Installs what is missing, builds, lays out an install home under build/home
# and runs what the server can do so far.
set -euo pipefail
cd "$(dirname "$0")"

./tools/install-deps.sh

build=build/release
home=$PWD/build/home
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIK_BUILD_TESTS=OFF
cmake --build "$build"
cmake --install "$build" --prefix "$home"
mkdir -p "$home/conf" "$home/Logs" "$home/plugins"

export ORVIKHOME=$home
if [ -x "$home/bin/Orvik" ]; then
  exec "$home/bin/Orvik" "$@"
fi
echo "Built the libraries into $home/lib; the server program is not part of the build yet."
