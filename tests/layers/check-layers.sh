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
#   plugins/model/       the storage model the resource families share: only
#                        plugins/framework/ and plugins/support/ of plugins/,
#                        nothing of launcher/, service/, repository/
#   plugins/<family>/    a resource family (any other folder of plugins/; each
#                        folder of plugins/family/ is one, and plugins/family/common/
#                        is what those share): its own folder, plugins/model/,
#                        plugins/framework/ and plugins/support/, and for a
#                        folder of plugins/family/ also plugins/family/common/;
#                        never another family. plugins/BuiltinPlugins.cpp, which
#                        registers them all, is left out. The batch plugin runs
#                        the authentication plugin's session check on each of
#                        its sub-requests (plugins/auth/RequestAuthentication.h):
#                        both are request core rather than resource families.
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
            plugins/model/*)
                case "$included" in
                plugins/framework/* | plugins/support/* | plugins/model/*) ;;
                plugins/* | launcher/* | service/* | repository/*) echo "$file: $included" ;;
                esac
                ;;
            plugins/BuiltinPlugins.cpp) ;;
            plugins/family/*/*)
                room=${file#plugins/family/}
                room=plugins/family/${room%%/*}
                case "$included" in
                plugins/framework/* | plugins/support/* | plugins/model/* | plugins/family/common/*) ;;
                "$room"/*) ;;
                plugins/*) echo "$file: $included" ;;
                esac
                ;;
            plugins/*/*)
                room=${file#plugins/}
                room=plugins/${room%%/*}
                case "$included" in
                plugins/framework/* | plugins/support/* | plugins/model/*) ;;
                "$room"/*) ;;
                plugins/auth/RequestAuthentication.h) [ "$room" = plugins/batch ] || echo "$file: $included" ;;
                plugins/*) echo "$file: $included" ;;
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
