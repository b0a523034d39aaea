#!/usr/bin/env bash
# Runs clang-tidy with the project's .clang-tidy over the sources (not the tests)
# and prints every warning; exits 1 when there is one.
#   tools/lint.sh [--passing] [build-folder]     (default build/lint, configured here)
# --passing leaves out the checks of tools/lint-pending.txt, those the sources
# do not pass yet: ./test.sh runs it so, and fails on a new warning of any other.
set -euo pipefail
cd "$(dirname "$0")/.."
checks=()
if [ "${1:-}" = --passing ]; then
  shift
  pending=$(grep -v -e '^#' -e '^[[:space:]]*$' tools/lint-pending.txt | sed 's/^/-/' | paste -sd, -)
  [ -n "$pending" ] && checks=("-checks=$pending")
fi
build=${1:-build/lint}
jobs=${LINT_JOBS:-$(nproc)}

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVIK_SANITIZE=OFF \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
# Generated export headers must exist before the sources can be read.
cmake --build "$build" --target Utility >/dev/null

folders='utils|common|json|http|launcher|plugins|service|repository|simulator|controllerlib|gateway|discovery|cachefill|cim|compat'
here=$(pwd)
report=$(mktemp)
trap 'rm -f "$report"' EXIT
run-clang-tidy -quiet -j "$jobs" -p "$build" "${checks[@]}" \
  -header-filter="^$here/($folders)/" \
  "^$here/($folders)/.*\.cpp$" >"$report" 2>/dev/null || true

warnings=$(sed 's/\x1b\[[0-9;]*m//g' "$report" | grep -E '^/.*: (warning|error): ' | sort -u || true)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  printf '\n%d clang-tidy warnings\n' "$(printf '%s\n' "$warnings" | wc -l)"
  exit 1
fi
echo "clang-tidy: no warnings"
