#!/bin/sh
# The model-request check itself: on a small tree it reports each way of
# making a request and accepts the model's own calls and comments.
set -u
check=${1:?usage: check-model-requests-catches.sh <check-model-requests.sh>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/plugins/model"
cat >"$tree/plugins/model/Clean.cpp" <<'SOURCE'
#include "plugins/model/DriveGroupReads.h"
// Read through support::getChild once; now a call.
const auto answer = model::arrayHelperAnswer(serverId, controllerText, session);
SOURCE
sh "$check" "$tree" >/dev/null || { echo "a clean model was refused"; exit 1; }
expect() {
    printf '%s\n' "$2" >"$tree/plugins/model/Breach.cpp"
    if sh "$check" "$tree" >/dev/null; then
        echo "not reported: $1"
        exit 1
    fi
}
expect "the helpers' header" '#include "plugins/support/ChildRequest.h"'
expect "a GET child" 'support::getChild(plugin, path, json::Object(), answer);'
expect "a forwarded child" 'support::forwardChild(plugin, http::RestApi::POST, path, request, response);'
expect "a reader made here" 'const auto read = support::childValueReader(plugin);'
expect "the plugin's own child call" 'plugin.executePlugin(&child, scan);'
expect "the plugin's child call with a response" 'plugin.executePluginWithResponse(&child, request, response);'
expect "the host's dispatch" 'pluginHost().execute(child);'
exit 0
