#!/bin/sh
# The layer check itself: on a small tree it reports every kind of breach
# and accepts the includes that the rules allow.
set -u
check=${1:?usage: check-layers-catches.sh <check-layers.sh>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { mkdir -p "$tree/$(dirname "$1")" && printf '#include "%s"\n' "$2" >>"$tree/$1"; }

# Allowed.
put launcher/Hubrex.cpp plugins/framework/BasePlugin.h
put launcher/Hubrex.cpp plugins/support/Reply.h
put repository/plugin/RepositoryPlugin.h plugins/framework/BasePlugin.h
put plugins/controller/ControllerPlugin.cpp launcher/Hubrex.h
put plugins/BuiltinPlugins.cpp plugins/auth/AuthenticationPluginProxy.h
# Breaches.
put launcher/HubrexDispatch.cpp plugins/auth/AuthenticationPlugin.h
put launcher/Other.cpp plugins/newfamily/NewPlugin.h
put repository/commands/Entries.cpp plugins/support/Reply.h
put plugins/support/Helper.cpp plugins/controller/ControllerPlugin.h
put http/RestApi.cpp launcher/Hubrex.h
put plugins/framework/BasePlugin.cpp launcher/Hubrex.h

output=$(sh "$check" "$tree")
status=$?
failed=0
if [ "$status" -eq 0 ]; then
    echo "the check passed a tree with breaches"
    failed=1
fi
for breach in "launcher/HubrexDispatch.cpp: plugins/auth/AuthenticationPlugin.h" \
    "launcher/Other.cpp: plugins/newfamily/NewPlugin.h" \
    "repository/commands/Entries.cpp: plugins/support/Reply.h" \
    "plugins/support/Helper.cpp: plugins/controller/ControllerPlugin.h" \
    "http/RestApi.cpp: launcher/Hubrex.h" \
    "plugins/framework/BasePlugin.cpp: launcher/Hubrex.h"; do
    if ! printf '%s\n' "$output" | grep -qxF "$breach"; then
        echo "not reported: $breach"
        failed=1
    fi
done
for allowed in launcher/Hubrex.cpp repository/plugin plugins/controller plugins/BuiltinPlugins.cpp; do
    if printf '%s\n' "$output" | grep -q "^$allowed"; then
        echo "reported although allowed: $allowed"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "the layer check reports every breach"
exit "$failed"
