#!/bin/sh
# The model-request check against one way of reaching the request core from
# plugins/model. Each case plants, on a small tree, the model's own forms of
# the same shape (and comments naming the breach) and one breach: the check
# must pass the tree without the breach and report exactly that breach with it.
set -u
check=${1:?usage: check-model-requests-catches.sh <check-model-requests.sh> <case>}
form=${2:?usage: check-model-requests-catches.sh <check-model-requests.sh> <case>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

write() { mkdir -p "$tree/$(dirname "$1")" && printf '%s\n' "$2" >>"$tree/$1"; }

# What every case's model holds: its own calls, and comments that name the
# ways in without taking them.
write plugins/support/RecommendedOperations.h 'class RecommendedOperations {'
write plugins/support/ListEntries.h 'using EntryCount = std::function<int()>;'
write plugins/model/Clean.cpp '#include "plugins/model/DriveGroupReads.h"'
write plugins/model/Clean.cpp '#include "plugins/support/RecommendedOperations.h"'
write plugins/model/Clean.cpp '// Read through support::getChild once; now a call, not plugin.host().execute(c).'
write plugins/model/Clean.cpp 'const auto answer = model::arrayHelperAnswer(serverId, controllerText, session); // not getChild'
write plugins/model/Clean.cpp '/* a block comment: host().execute(child) */'
write plugins/model/Clean.cpp '/* a comment block over lines:'
write plugins/model/Clean.cpp ' * executePlugin(&child)'
write plugins/model/Clean.cpp ' */'
write plugins/model/Clean.cpp 'log("no getChild(plugin, path) here // nor /* here");'
write plugins/model/Clean.cpp 'class Reads {'
write plugins/model/Clean.cpp '    virtual ~Reads();'
write plugins/model/Clean.cpp '    virtual int count(const json::Object& request,'
write plugins/model/Clean.cpp '                      const json::Array* members) const = 0;'
write plugins/model/Clean.cpp '};'
write plugins/model/Clean.cpp 'using CountOf = int (*)(const json::Object& request);'
write plugins/support/RemoteCheck.h 'class RemoteCheck {'
write plugins/support/RemoteCheck.h '    virtual int check(const json::Object& request) = 0;'
write plugins/support/RemoteCheck.h '};'
write plugins/model/Clean.cpp 'const support::RemoteCheck* check = nullptr;'
write plugins/model/Clean.cpp 'const model::HostFacts facts = model::hostFacts();'
write plugins/model/Clean.cpp 'operations.Insert(r.operations->descriptor({r.serverId, r.controllerText, element, name}));'

target=plugins/model/Breach.cpp
case "$form" in
header-child)
    write $target '#include "plugins/support/Reply.h"'
    breach='#include "plugins/support/ChildRequest.h"'
    what="includes the request core's dispatch"
    ;;
header-host)
    write $target '#include "../framework/RequestTarget.h"'
    breach='#include "../framework/PluginHost.h"'
    what="includes the request core's dispatch"
    ;;
header-plugin)
    write $target '#include <plugins/framework/RouteTable.h>'
    breach='#  include <plugins/framework/BasePlugin.h>'
    what="includes the request core's dispatch"
    ;;
get-child)
    write $target 'const model::ArrayHelperAnswer scan = model::arrayHelperAnswer(serverId, controller, session);'
    breach='support::getChild(plugin, path, json::Object(), answer);'
    what='a child request'
    ;;
forward-child)
    write $target 'return model::answerDriveList(command, operations, target, response);'
    breach='return support::forwardChild(plugin, verb, path, request, response);'
    what='a child request'
    ;;
routes-source)
    write $target 'const support::NoRecommendedOperations none;'
    breach='const support::OperationsOfTheirRoutes operations(plugin);'
    what='a child request'
    ;;
child-call)
    write $target 'plan.executeSteps(&child, scan);'
    breach='plugin.executePlugin(&child, scan);'
    what="the plugin's child call"
    ;;
child-call-response)
    write $target 'steps.executeWith(&child, request, response);'
    breach='plugin.executePluginWithResponse(&child, request, response);'
    what="the plugin's child call"
    ;;
plugin-host)
    write $target 'const bool full = target.fullAccess && facts.hostName.size() > 0;'
    breach='const bool full = support::hasFullAccess(plugin.host(), command);'
    what="the plugin's host"
    ;;
host-dispatch)
    write $target 'const auto status = plan.executed ? 200 : 400;'
    breach='const auto status = host.execute(child);'
    what="the host's dispatch"
    ;;
process-host)
    write $target 'const model::HostFacts& here = model::hostFacts();'
    breach='const auto& here = pluginHost();'
    what="the host's dispatch"
    ;;
dummy-command)
    write $target 'const std::string& uri = command.getRequestURI();'
    breach='http::HTTPCommand* c = host.getDummyHTTPCommand();'
    what="the host's dispatch"
    ;;
library-handle)
    write $target 'const std::uint32_t library = 400;'
    breach='void* monitor = host.getLibPtr(400);'
    what="the host's dispatch"
    ;;
gateway)
    write $target 'const bool gatewayInstall = facts.gateway;'
    breach='plugins::GatewayEntry* entry = gatewayEntry();'
    what="the gateway's dispatch"
    ;;
clone)
    write $target 'const std::string& prefix = command.getURIPrefix();'
    breach='http::HTTPCommand* child = command.clone(key, body);'
    what='a child command'
    ;;
rest-api)
    write $target 'const http::RestApiMap<int> counts;'
    breach='const http::RestApi key(http::RestApi::GET, path, false);'
    what='a child command'
    ;;
reader-type)
    write $target 'using DriveRecordRead = std::function<int(std::uint16_t deviceId, std::vector<std::uint8_t>& record)>;'
    write $target 'const std::function<support::Reply::Status()>& serve,'
    breach='using OperationReader = std::function<json::UnknownElement(const std::string& path)>;'
    what='a reader that yields a document'
    ;;
core-reader)
    # The closure's call, (*r.operations)(path), does not show what it runs;
    # the reader's type, declared by the request core, does.
    write plugins/support/PathReaders.h 'using PathReader = std::function<const json::Object(const std::string& path)>;'
    write $target 'const support::EntryCount* count = nullptr;'
    breach='const support::PathReader* operations = nullptr;'
    what='a reader that yields a document'
    ;;
plugin-named)
    write $target 'class BasePluginProxy;'
    # A file that hands the plugin on to a family's builder may name it.
    write plugins/model/ControllerDocuments.h 'HUBREX_EXPORT Status answerDocument(const BasePlugin& plugin, json::Object& response);'
    breach='HUBREX_EXPORT void build(const BasePlugin& plugin, json::Object& response);'
    what='names the plugin or the host'
    ;;
host-named)
    # A file that hands the host on to a family's builder may name it.
    write plugins/model/ControllerFamilyAnswers.h 'HUBREX_EXPORT Status answerOf(const PluginHost& host, const http::HTTPCommand& command);'
    breach='    const PluginHost& host;'
    what='names the plugin or the host'
    ;;
handed-on-call)
    # A file that may name the plugin still makes no request with it.
    target=plugins/model/ControllerDocuments.cpp
    write $target 'Status answerDocument(const BasePlugin& plugin, json::Object& response)'
    breach='    return plugin.executePlugin(&child, response);'
    what="the plugin's child call"
    ;;
star-line)
    # A line of code that starts with `*` is no comment.
    write $target 'const auto answer = *found;'
    breach='*answer = support::getChild(plugin, path, json::Object(), response);'
    what='a child request'
    ;;
virtual-reader)
    write $target 'class OperationSource {'
    write $target '    virtual int count(const json::Object& request) const = 0;'
    breach='    virtual json::UnknownElement descriptor(const std::string& path) const = 0;'
    what='a reader that yields a document'
    ;;
virtual-filler)
    # Filled through a json reference it is handed, the member over two lines.
    write $target 'struct Lists {'
    write $target '    virtual Status count(const json::Object& request) = 0;'
    breach='    virtual Status list(const std::string& elementText,'
    after='                        json::Object& response) = 0;'
    what='a reader that yields a document'
    ;;
function-pointer)
    write $target 'using CountReader = int (*)(const std::string& path);'
    breach='using OperationReader = json::Object (*)(const std::string& path);'
    what='a reader that yields a document'
    ;;
member-pointer)
    write $target 'const int (Reads::*count)() const = nullptr;'
    breach='const json::Object& (OperationSource::*read)(const std::string& path) const = nullptr;'
    what='a reader that yields a document'
    ;;
core-interface)
    # A class of the request core with a virtual member that yields a document.
    write plugins/support/OperationSource.h 'class HUBREX_EXPORT OperationSource {'
    write plugins/support/OperationSource.h '    virtual json::UnknownElement read(const std::string& path) const = 0;'
    write $target 'const support::RemoteCheck& check = checks.front();'
    breach='const support::OperationSource& operations = plugin.operations();'
    what='a reader that yields a document'
    ;;
*)
    echo "no such case: $form"
    exit 2
    ;;
esac

if ! output=$(sh "$check" "$tree"); then
    echo "the check refused the tree without the breach:"
    printf '%s\n' "$output"
    exit 1
fi
write $target "$breach"
line=$(wc -l <"$tree/$target" | tr -d ' ')
[ -n "${after:-}" ] && write $target "$after"
expected="$target:$line: $what: $(printf '%s' "$breach" | sed 's/^[[:space:]]*//')"
output=$(sh "$check" "$tree")
status=$?
reported=$(printf '%s\n' "$output" | grep -v '^plugins/model reaches the request core')
if [ "$status" -eq 0 ] || [ "$reported" != "$expected" ]; then
    echo "expected only: $expected"
    echo "the check said (status $status):"
    printf '%s\n' "$output"
    exit 1
fi
echo "the model-request check reports: $expected"
