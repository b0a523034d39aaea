#!/usr/bin/env bash
# Formats every C++ source of the tree with the project's .clang-format.
#   tools/format.sh           rewrites the files that drifted
#   tools/format.sh --check   changes nothing; lists the files that drifted and exits 1
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "clang-format is not installed" >&2; exit 1; }

# Tracked sources and new ones not yet added (ignored files left out).
mapfile -d '' files < <(git ls-files -z --cached --others --exclude-standard -- '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
  drifted=$(printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format --dry-run 2>&1 \
    | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: warning: code should be clang-formatted.*/\1/p' | sort -u)
  if [ -n "$drifted" ]; then
    echo "These files differ from the project format (run tools/format.sh):"
    printf '  %s\n' $drifted
    exit 1
  fi
  exit 0
fi
printf '%s\0' "${files[@]}" | xargs -0 -n 50 -P "$(nproc)" clang-format -i
