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
put plugins/BuiltinPlugins.cpp plugins/auth/AuthenticationPluginProxy.h
put plugins/BuiltinPlugins.cpp plugins/family/gx3/ControllerPluginGXProxy.h
put plugins/logicaldrive/VirtualDriveList.cpp plugins/model/DriveGroupReads.h
put plugins/logicaldrive/VirtualDriveList.cpp plugins/logicaldrive/VirtualDriveDocument.h
put plugins/logicaldrive/VirtualDriveList.cpp plugins/server/ServerDocumentBuilder.h
put plugins/model/DriveGroupReads.cpp plugins/model/DocumentPaths.h
put plugins/model/DriveGroupReads.cpp plugins/support/CommandTable.h
put plugins/family/gx2/GXLineDocument.cpp plugins/family/common/GX3IdentitySection.h
put plugins/family/gx2/GXLineDocument.cpp plugins/family/gx2/GXLineStorageSummary.h
put plugins/family/gx2/GXLineDocument.cpp plugins/model/DocumentPaths.h
put plugins/family/common/GX3IdentitySection.cpp plugins/model/DriveGroupReads.h
put plugins/batch/BatchPlugin.cpp plugins/auth/RequestAuthentication.h
put gateway/GatewayManager.cpp plugins/framework/PluginHost.h
put gateway/GatewayManager.cpp plugins/support/Reply.h
put gateway/GatewayManager.cpp gateway_export.h
put cachefill/CacheCrawl.cpp controllerlib/RecordAccess.h
put discovery/RemotePelorin.cpp compat/slp/slp.h
put cim/OstrelEntry.cpp repository/CimInterface.h
put service/ServiceHost.cpp launcher/WebServer.h
put tools/routes/ListRoutes.cpp launcher/Hubrex.h
put tools/routes/ListRoutes.cpp routes/RowLine.h
put simulator/core/Request.h controllerlib/LibCommand.h
put tests/auth/AuthTest.cpp launcher/SessionManager.h
# Breaches.
put launcher/HubrexDispatch.cpp plugins/auth/AuthenticationPlugin.h
put launcher/Other.cpp plugins/newfamily/NewPlugin.h
put repository/commands/Entries.cpp plugins/support/Reply.h
put plugins/support/Helper.cpp plugins/controller/ControllerPlugin.h
put http/RestApi.cpp launcher/Hubrex.h
put plugins/framework/BasePlugin.cpp launcher/Hubrex.h
put plugins/family/gx3/GX3Sections.cpp plugins/family/bk/CommandTableAccess.h
put plugins/family/zq/ZQDocument.cpp plugins/family/gx2/GXLineDocumentRequest.h
put plugins/logicaldrive/FreeHoles.cpp plugins/drivegroup/DriveGroupPlugin.h
put plugins/drivegroup/DriveGroupService.cpp plugins/family/common/GXConfigurationService.h
put plugins/controller/ControllerLogin.cpp plugins/auth/RequestAuthentication.h
put plugins/model/ListedDisks.cpp plugins/physicaldisk/PhysicalDiskPlugin.h
put plugins/model/ServerReads.cpp plugins/server/ServerDocumentBuilder.h
put plugins/logicaldrive/Lists.cpp plugins/server/ServerPlugin.h
put plugins/model/ArrayExtents.cpp plugins/family/common/DriveGroups.h
put plugins/model/SessionReads.cpp launcher/SessionManager.h
put plugins/support/Lookup.cpp plugins/model/DriveGroupReads.h
put plugins/controller/ControllerLogin.cpp launcher/SessionManager.h
put gateway/RemoteSessions.cpp launcher/SessionManager.h
put gateway/CimAuthenticator.h plugins/auth/Authenticator.h
put gateway/ManagedServers.cpp plugins/model/DriveResource.h
put cachefill/KindlexPlugin.cpp discovery/Pelorin.h
put discovery/PelorinPlugin.cpp gateway/GatewayManager.h
put cim/CommandWire.cpp repository/Repository.h
put utils/Preferences.cpp json/Reader.h
put json/Reader.cpp http/RestApi.h
put compat/slp/SlpApi.cpp controllerlib/LibStatus.h
put simulator/core/Model.cpp plugins/support/Reply.h
put service/Main.cpp plugins/auth/Authenticator.h
put newlibrary/Thing.cpp utils/Logger.h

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
    "plugins/framework/BasePlugin.cpp: launcher/Hubrex.h" \
    "plugins/family/gx3/GX3Sections.cpp: plugins/family/bk/CommandTableAccess.h" \
    "plugins/family/zq/ZQDocument.cpp: plugins/family/gx2/GXLineDocumentRequest.h" \
    "plugins/logicaldrive/FreeHoles.cpp: plugins/drivegroup/DriveGroupPlugin.h" \
    "plugins/drivegroup/DriveGroupService.cpp: plugins/family/common/GXConfigurationService.h" \
    "plugins/controller/ControllerLogin.cpp: plugins/auth/RequestAuthentication.h" \
    "plugins/model/ListedDisks.cpp: plugins/physicaldisk/PhysicalDiskPlugin.h" \
    "plugins/model/ServerReads.cpp: plugins/server/ServerDocumentBuilder.h" \
    "plugins/logicaldrive/Lists.cpp: plugins/server/ServerPlugin.h" \
    "plugins/model/ArrayExtents.cpp: plugins/family/common/DriveGroups.h" \
    "plugins/model/SessionReads.cpp: launcher/SessionManager.h" \
    "plugins/support/Lookup.cpp: plugins/model/DriveGroupReads.h" \
    "plugins/controller/ControllerLogin.cpp: launcher/SessionManager.h" \
    "gateway/RemoteSessions.cpp: launcher/SessionManager.h" \
    "gateway/CimAuthenticator.h: plugins/auth/Authenticator.h" \
    "gateway/ManagedServers.cpp: plugins/model/DriveResource.h" \
    "cachefill/KindlexPlugin.cpp: discovery/Pelorin.h" \
    "discovery/PelorinPlugin.cpp: gateway/GatewayManager.h" \
    "cim/CommandWire.cpp: repository/Repository.h" \
    "utils/Preferences.cpp: json/Reader.h" \
    "json/Reader.cpp: http/RestApi.h" \
    "compat/slp/SlpApi.cpp: controllerlib/LibStatus.h" \
    "simulator/core/Model.cpp: plugins/support/Reply.h" \
    "service/Main.cpp: plugins/auth/Authenticator.h" \
    "newlibrary/: a folder of sources without a layer rule"; do
    if ! printf '%s\n' "$output" | grep -qxF "$breach"; then
        echo "not reported: $breach"
        failed=1
    fi
done
for allowed in launcher/Hubrex.cpp repository/plugin \
    plugins/BuiltinPlugins.cpp plugins/logicaldrive/VirtualDriveList.cpp plugins/model/DriveGroupReads.cpp \
    plugins/family/gx2/GXLineDocument.cpp plugins/family/common/GX3IdentitySection.cpp \
    plugins/batch/BatchPlugin.cpp gateway/GatewayManager.cpp cachefill/CacheCrawl.cpp \
    discovery/RemotePelorin.cpp cim/OstrelEntry.cpp service/ServiceHost.cpp tools/routes \
    simulator/core/Request.h tests/; do
    if printf '%s\n' "$output" | grep -q "^$allowed"; then
        echo "reported although allowed: $allowed"
        failed=1
    fi
done
[ "$failed" -eq 0 ] && echo "the layer check reports every breach"
exit "$failed"
