#!/bin/sh
# The storage model (plugins/model/) makes no in-process request: no source
# of it includes the child-request helpers (plugins/support/ChildRequest.h)
# or calls them, the plugin's own child calls (executePlugin...) or the
# plugin host's dispatch. What the model needs of a resource it builds by
# calling that resource's builder; a sub-request that the handler must make
# (a health issue's recommended operations) is the handler's, handed in as
# a reader. Comment lines are not looked at. Prints each breach and fails
# when there is one.
set -u
root=${1:?usage: check-model-requests.sh <source root>}
cd "$root" || exit 2
[ -d plugins/model ] || { echo "no plugins/model under $root"; exit 2; }
breaches=$(find plugins/model -type f \( -name '*.cpp' -o -name '*.h' \) | sort | while read -r file; do
    grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"plugins/support/ChildRequest\.h"|(^|[^[:alnum:]_])(getChild|forwardChild|childValueReader|executePlugin|executePluginWithResponse|pluginHost)[[:space:]]*\(' \
        "$file" | grep -vE '^[0-9]+:[[:space:]]*//' | sed "s|^|$file:|"
done)
if [ -n "$breaches" ]; then
    echo "in-process requests made by plugins/model (tests/layers/check-model-requests.sh):"
    echo "$breaches"
    exit 1
fi
exit 0
