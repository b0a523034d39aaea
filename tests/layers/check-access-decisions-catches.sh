#!/bin/sh
# The access-decision check itself: on a small tree it reports each way a
# handler asks the session and accepts the row's decision, the allowed
# places and comments.
set -u
check=${1:?usage: check-access-decisions-catches.sh <check-access-decisions.sh>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/plugins/phy" "$tree/plugins/framework" "$tree/plugins/support" "$tree/gateway"
cat >"$tree/plugins/phy/Clean.cpp" <<'SOURCE'
// Asked support::hasFullAccess(host(), command) once; now the row decides.
const bool fullAccess = params.access().full;
const std::string text = auth::accessLevelText(level);
/* Asked host().isMonitorSession(id) once:
 * now params.access().monitor, and no handler calls
 * params.decideAccess(CallerAccess{true, true}). */
log("getAccessLevel(session) is no call here");
SOURCE
mkdir -p "$tree/plugins/physicaldisk"
printf '%s\n' '        params.decideAccess(m_target.access);' >"$tree/plugins/physicaldisk/ControllerDriveOperations.cpp"
printf '%s\n' 'response["value"] = userDocument(uri, user, sessions.getAccessLevel(session));' >"$tree/gateway/UserResources.cpp"
printf '%s\n' 'access.full = host.accessLevel(session) == utils::System::FULLACCESS;' \
    >"$tree/plugins/framework/RouteAccess.cpp"
printf '%s\n' 'return host.isMonitorSession(cookie->getSessionId());' >"$tree/plugins/support/RequestContext.cpp"
sh "$check" "$tree" >/dev/null || { echo "a clean tree was refused"; exit 1; }
expect() {
    printf '%s\n' "$3" >"$tree/$2"
    if sh "$check" "$tree" >/dev/null; then
        echo "not reported: $1"
        exit 1
    fi
    rm -f "$tree/$2"
}
expect "a handler asking for full access" plugins/phy/Breach.cpp \
    'const bool full = support::hasFullAccess(host(), *getHTTPCommand());'
expect "a handler asking the host's level" plugins/phy/Breach.cpp \
    'document.fullAccess = plugin.host().accessLevel(http::SessionID(session)) == utils::System::FULLACCESS;'
expect "a handler asking for the monitor" plugins/phy/Breach.h \
    'return cookie != nullptr && host().isMonitorSession (cookie->getSessionId());'
expect "the gateway's resources" gateway/UserResources.cpp 'if (plugins::support::hasFullAccess(host, command)) {'
expect "another file of the support layer" plugins/support/Other.cpp 'return hasFullAccess(host, command);'
expect "a handler asking the session store" plugins/phy/Breach.cpp \
    'const auto level = plugin.host().sessionStore().getAccessLevel(http::SessionID(session));'
expect "a handler deciding its target's access" plugins/phy/Breach.cpp \
    'params.decideAccess(CallerAccess{true, true});'
expect "a line of code that starts with a star" plugins/phy/Breach.cpp \
    '*full = support::hasFullAccess(host(), command);'
expect "another name in a file allowed one" plugins/physicaldisk/ControllerDriveOperations.cpp \
    'const bool full = support::hasFullAccess(m_plugin.host(), m_command);'
exit 0
