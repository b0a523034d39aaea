#!/bin/sh
# The include rules between the source folders, checked on every #include "..."
# line under the given source root. Prints each breach and fails when there
# is one.
#
#   utils/ json/ http/ common/ controllerlib/ simulator/ logoncheck/
#                        nothing of launcher/, plugins/, repository/, service/
#   plugins/framework/, plugins/support/ (framework, answer catalogue, request helpers)
#                        nothing of launcher/ (PluginHost.h is their seam), no
#                        resource family (any other folder of plugins/)
#   launcher/            no resource family: only plugins/framework/ and plugins/support/
#   repository/ (outside its plugin face repository/plugin/)
#                        nothing of plugins/, launcher/, service/
set -u
root=${1:?usage: check-layers.sh <source root>}
cd "$root" || exit 2

breaches=$(
    find utils json http common controllerlib simulator logoncheck launcher plugins repository \
        -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) 2>/dev/null |
    sort |
    while IFS= read -r file; do
        sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file" |
        while IFS= read -r included; do
            case "$file" in
            utils/* | json/* | http/* | common/* | controllerlib/* | simulator/* | logoncheck/*)
                case "$included" in
                launcher/* | plugins/* | repository/* | service/*) echo "$file: $included" ;;
                esac
                ;;
            plugins/framework/* | plugins/support/*)
                case "$included" in
                plugins/framework/* | plugins/support/*) ;;
                plugins/* | launcher/* | service/* | repository/*) echo "$file: $included" ;;
                esac
                ;;
            launcher/*)
                case "$included" in
                plugins/framework/* | plugins/support/*) ;;
                plugins/* | service/* | repository/*) echo "$file: $included" ;;
                esac
                ;;
            repository/plugin/*) ;;
            repository/*)
                case "$included" in
                plugins/* | launcher/* | service/*) echo "$file: $included" ;;
                esac
                ;;
            esac
        done
    done
)

if [ -n "$breaches" ]; then
    echo "includes against the layer rules (tests/layers/check-layers.sh):"
    echo "$breaches"
    exit 1
fi
echo "layer rules hold"
