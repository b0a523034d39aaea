#!/bin/sh
# What a session may see or do is decided by the dispatch from the route row
# (plugins/framework/RouteAccess.h: decidedAccess) and read by the handler
# from its target (RequestTarget::access): no source of plugins/ or gateway/
# asks the session's level or whether it is the monitor's (hasFullAccess,
# accessLevel, isMonitorSession) but the row's own checks and the two places
# that answer no row, each named below with its reason. Comment lines are
# not looked at. Prints each breach and fails when there is one.
set -u
root=${1:?usage: check-access-decisions.sh <source root>}
cd "$root" || exit 2
[ -d plugins ] || { echo "no plugins under $root"; exit 2; }
# The row's checks and the host they ask.
#   plugins/framework/                the dispatch, the rows and the host
#   plugins/support/RequestContext.*  the access checks the rows run
# Outside any row:
#   gateway/RemoteForwarding.cpp      a login forwarded to a managed server stores the typed login
#                                     for a full-access session (the gateway's, before any row)
#   plugins/core/eventmonitoring/EventConsumerHandling.cpp
#                                     the event consumer's own poll loop, on the monitor's command
allowed='^(plugins/framework/|plugins/support/RequestContext\.(h|cpp)$|gateway/RemoteForwarding\.cpp$|plugins/core/eventmonitoring/EventConsumerHandling\.cpp$)'
breaches=$(find plugins gateway -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) 2>/dev/null | sort |
    grep -vE "$allowed" | while read -r file; do
    grep -nE '(^|[^[:alnum:]_])(hasFullAccess|accessLevel|isMonitorSession)[[:space:]]*\(' "$file" |
        grep -vE '^[0-9]+:[[:space:]]*//' | sed "s|^|$file:|"
done)
if [ -n "$breaches" ]; then
    echo "access decided outside the route row (tests/layers/check-access-decisions.sh):"
    echo "$breaches"
    exit 1
fi
exit 0
