#!/bin/sh
# What a session may see or do is decided by the dispatch from the route row
# (plugins/framework/RouteAccess.h: decidedAccess, handed to the target by
# RequestTarget::decideAccess) and read by the handler from its target
# (RequestTarget::access): no source of plugins/ or gateway/ asks the
# session's level or whether it is the monitor's (hasFullAccess, accessLevel,
# getAccessLevel, isMonitorSession) or decides a target's access itself
# (decideAccess), but the row's own checks and the uses named below, each
# with its reason. Comments and strings are not looked at
# (tests/layers/code-only.awk). Prints each breach and fails when there is
# one.
set -u
root=${1:?usage: check-access-decisions.sh <source root>}
codeOnly=$(cd "$(dirname "$0")" && pwd)/code-only.awk
cd "$root" || exit 2
[ -d plugins ] || { echo "no plugins under $root"; exit 2; }
# The row's checks and the host they ask.
#   plugins/framework/                the dispatch, the rows and the host
#   plugins/support/RequestContext.*  the access checks the rows run
allowedFiles='^(plugins/framework/|plugins/support/RequestContext\.(h|cpp)$)'
# The uses outside any row, as "<file> <name>":
#   gateway/RemoteForwarding.cpp      a login forwarded to a managed server stores the typed login
#                                     for a full-access session (the gateway's, before any row)
#   plugins/core/eventmonitoring/EventConsumerHandling.cpp
#                                     the event consumer's own poll loop, on the monitor's command
#   plugins/auth/AuthenticationPlugin.cpp
#                                     the session check the dispatch runs before any row's handler
#   plugins/auth/AuthenticationLogout.cpp, gateway/UserResources.cpp
#                                     the documents name the level a session holds (a user's
#                                     "accessLevel"), which the row's decision (full or not) does not carry
#   plugins/model/VirtualDriveOperationAnswers.cpp, plugins/physicaldisk/ControllerDriveOperations.cpp,
#   plugins/virtualdriveoperations/ControllerVirtualDriveOperations.cpp
#                                     the target of one element of a list is handed the access the
#                                     row decided for the list's request (model::ControllerTarget::access)
allowedUses='
gateway/RemoteForwarding.cpp hasFullAccess
plugins/core/eventmonitoring/EventConsumerHandling.cpp isMonitorSession
plugins/auth/AuthenticationPlugin.cpp getAccessLevel
plugins/auth/AuthenticationLogout.cpp getAccessLevel
gateway/UserResources.cpp getAccessLevel
plugins/model/VirtualDriveOperationAnswers.cpp decideAccess
plugins/physicaldisk/ControllerDriveOperations.cpp decideAccess
plugins/virtualdriveoperations/ControllerVirtualDriveOperations.cpp decideAccess
'
breaches=$(find plugins gateway -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' \) 2>/dev/null | sort |
    grep -vE "$allowedFiles" | while read -r file; do
    awk -v lines=1 -f "$codeOnly" "$file" |
        grep -noE '(^|[^[:alnum:]_])(hasFullAccess|accessLevel|getAccessLevel|isMonitorSession|decideAccess)[[:space:]]*\(' |
        while IFS=: read -r number use; do
            name=$(printf '%s' "$use" | sed 's/^[^[:alpha:]_]*//; s/[[:space:]]*($//')
            case "$allowedUses" in
            *"
$file $name
"*) continue ;;
            esac
            printf '%s:%s: %s\n' "$file" "$number" "$(sed -n "${number}p" "$file" | sed 's/^[[:space:]]*//')"
        done
done | uniq)
if [ -n "$breaches" ]; then
    echo "access decided outside the route row (tests/layers/check-access-decisions.sh):"
    echo "$breaches"
    exit 1
fi
exit 0
