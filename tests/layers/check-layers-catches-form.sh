#!/bin/sh
# The layer check against one way of writing a breach that a plain
# '#include "folder/..."' check misses. Each case plants, on a small tree,
# the allowed forms of the same shape and one breach: the check must pass
# the tree without the breach and report exactly that breach with it.
set -u
check=${1:?usage: check-layers-catches-form.sh <check-layers.sh> <case>}
form=${2:?usage: check-layers-catches-form.sh <check-layers.sh> <case>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

write() { mkdir -p "$tree/$(dirname "$1")" && printf '%s\n' "$2" >>"$tree/$1"; }

# The headers the cases name, as the tree defines them.
write plugins/framework/BasePlugin.h 'class HUBREX_EXPORT BasePlugin {'
write plugins/drivegroup/DriveGroupPlugin.h 'class DriveGroupPlugin : public framework::BasePlugin {'
write plugins/model/DriveGroupReads.h 'struct DriveGroupRead {'
write plugins/logicaldrive/VirtualDriveDocument.h 'class VirtualDriveDocument final {'
write plugins/family/common/GX3IdentitySection.h 'class GX3IdentitySection'
write plugins/family/gx3/GX3Sections.h 'class GX3Sections {'
write plugins/BuiltinPlugins.cpp '#include "drivegroup/DriveGroupPlugin.h"'

case "$form" in
relative)
    write plugins/logicaldrive/Near.cpp '#include "../model/DriveGroupReads.h"'
    write plugins/logicaldrive/Near.cpp '#include "./VirtualDriveDocument.h"'
    write plugins/logicaldrive/Near.cpp '#include "VirtualDriveDocument.h"'
    write plugins/family/gx3/Near.cpp '#include "../common/GX3IdentitySection.h"'
    breach() { write plugins/logicaldrive/Relative.cpp '#include "../drivegroup/DriveGroupPlugin.h"'; }
    expected='plugins/logicaldrive/Relative.cpp: plugins/drivegroup/DriveGroupPlugin.h (as ../drivegroup/DriveGroupPlugin.h)'
    ;;
angle)
    write plugins/logicaldrive/Angle.cpp '#include <plugins/model/DriveGroupReads.h>'
    write plugins/logicaldrive/Angle.cpp '#include <boost/optional.hpp>'
    write plugins/logicaldrive/Angle.cpp '#include <sys/types.h>'
    breach() { write plugins/logicaldrive/Angle.cpp '#  include <plugins/drivegroup/DriveGroupPlugin.h>'; }
    expected='plugins/logicaldrive/Angle.cpp: plugins/drivegroup/DriveGroupPlugin.h'
    ;;
hpp)
    write plugins/logicaldrive/Members.hpp '#include "plugins/model/DriveGroupReads.h"'
    breach() { write plugins/logicaldrive/Members.hpp '#include "plugins/drivegroup/DriveGroupPlugin.h"'; }
    expected='plugins/logicaldrive/Members.hpp: plugins/drivegroup/DriveGroupPlugin.h'
    ;;
plugins-root)
    write plugins/logicaldrive/Placed.cpp '#include "plugins/model/DriveGroupReads.h"'
    breach() { write plugins/Helper.cpp '#include "plugins/drivegroup/DriveGroupPlugin.h"'; }
    expected='plugins/Helper.cpp: a source outside the folders of plugins/'
    ;;
family-root)
    write plugins/family/gx3/Placed.cpp '#include "plugins/family/common/GX3IdentitySection.h"'
    breach() { write plugins/family/Shared.cpp '#include "plugins/family/gx3/GX3Sections.h"'; }
    expected='plugins/family/Shared.cpp: a source outside the folders of plugins/family/'
    ;;
macro)
    write plugins/logicaldrive/Macro.cpp '#define DOCUMENT "plugins/drivegroup/DriveGroupPlugin.h"'
    write plugins/logicaldrive/Macro.cpp '#include "plugins/model/DriveGroupReads.h" // the reads'
    breach() { write plugins/logicaldrive/Macro.cpp '#include DOCUMENT // the plugin'; }
    expected='plugins/logicaldrive/Macro.cpp: #include DOCUMENT (a macro: the check cannot see what it names)'
    ;;
forward)
    write plugins/logicaldrive/Forward.h 'namespace plugins { class BasePlugin; }'
    write plugins/logicaldrive/Forward.h 'struct DriveGroupRead;'
    write plugins/logicaldrive/Forward.h 'class VirtualDriveDocument;'
    write plugins/logicaldrive/Forward.h 'struct FCGX_Request;'
    write plugins/logicaldrive/Forward.h '    friend class DriveGroupPlugin;'
    write plugins/family/gx2/Forward.h 'class GX3IdentitySection;'
    breach() {
        write plugins/logicaldrive/Forward.h 'namespace plugins {'
        write plugins/logicaldrive/Forward.h 'namespace drivegroup {'
        write plugins/logicaldrive/Forward.h 'class DriveGroupPlugin;'
    }
    expected='plugins/logicaldrive/Forward.h: class DriveGroupPlugin declared ahead, defined in plugins/drivegroup/DriveGroupPlugin.h'
    ;;
builder)
    write plugins/server/ServerDocumentBuilder.h '#include "plugins/model/ServerDocumentAnswer.h"'
    write plugins/server/ServerDocumentBuilder.cpp '#include "plugins/server/ServerPlugin.h"'
    write plugins/controller/ServerReport.cpp '#include "plugins/server/ServerDocumentBuilder.h"'
    write plugins/family/bk/Report.cpp '#include "plugins/server/ServerDocumentBuilder.h"'
    breach() { write plugins/server/ServerDocumentBuilder.h '#include "plugins/server/ServerPlugin.h"'; }
    expected='plugins/server/ServerDocumentBuilder.h: plugins/server/ServerPlugin.h (a builder header includes nothing of its own family)'
    ;;
builder-cycle)
    # One way is allowed, over a third family too; back the other way is not.
    write plugins/server/ServerDocumentBuilder.h '#include "plugins/model/ServerDocumentAnswer.h"'
    write plugins/controller/ServerControllerListBuilder.h '#include "plugins/model/ServerControllerList.h"'
    write plugins/logicaldrive/VirtualDriveListBuilder.h '#include "plugins/model/DriveGroupReads.h"'
    write plugins/controller/ServerReport.cpp '#include "plugins/server/ServerDocumentBuilder.h"'
    write plugins/controller/ControllerPlugin.h '#include "plugins/logicaldrive/VirtualDriveListBuilder.h"'
    write plugins/BuiltinPlugins.cpp '#include "plugins/controller/ServerControllerListBuilder.h"'
    breach() { write plugins/logicaldrive/Lists.cpp '#include "plugins/controller/ServerControllerListBuilder.h"'; }
    expected='plugins/controller and plugins/logicaldrive reach each other through builder headers: plugins/controller/ControllerPlugin.h: plugins/logicaldrive/VirtualDriveListBuilder.h, plugins/logicaldrive/Lists.cpp: plugins/controller/ServerControllerListBuilder.h'
    ;;
builder-cycle-over)
    write plugins/server/ServerDocumentBuilder.h '#include "plugins/model/ServerDocumentAnswer.h"'
    write plugins/controller/ServerControllerListBuilder.h '#include "plugins/model/ServerControllerList.h"'
    write plugins/logicaldrive/VirtualDriveListBuilder.h '#include "plugins/model/DriveGroupReads.h"'
    write plugins/controller/ServerReport.cpp '#include "plugins/server/ServerDocumentBuilder.h"'
    write plugins/server/ServerSummary.cpp '#include "plugins/logicaldrive/VirtualDriveListBuilder.h"'
    breach() { write plugins/logicaldrive/Lists.cpp '#include "plugins/controller/ServerControllerListBuilder.h"'; }
    expected='plugins/controller and plugins/logicaldrive reach each other through builder headers: plugins/controller over other families, plugins/logicaldrive/Lists.cpp: plugins/controller/ServerControllerListBuilder.h
plugins/controller and plugins/server reach each other through builder headers: plugins/controller/ServerReport.cpp: plugins/server/ServerDocumentBuilder.h, plugins/server over other families
plugins/logicaldrive and plugins/server reach each other through builder headers: plugins/logicaldrive over other families, plugins/server/ServerSummary.cpp: plugins/logicaldrive/VirtualDriveListBuilder.h'
    ;;
builder-cycle-common)
    # A folder of plugins/family/ reaches what the shared folder it includes
    # reaches: back to it from there is a cycle.
    write plugins/health/RecommendedHealthOperationsBuilder.h '#include "plugins/model/DriveGroupReads.h"'
    write plugins/family/gx3/GX3DocumentBuilder.h '#include "plugins/model/DriveGroupReads.h"'
    write plugins/family/common/CommandTableAccess.cpp '#include "plugins/health/RecommendedHealthOperationsBuilder.h"'
    write plugins/family/gx3/Near.cpp '#include "plugins/family/common/GX3IdentitySection.h"'
    breach() { write plugins/health/HealthStatus.cpp '#include "plugins/family/gx3/GX3DocumentBuilder.h"'; }
    expected='plugins/family/common and plugins/family/gx3 reach each other through builder headers: plugins/family/common over other families, plugins/family/gx3/Near.cpp: plugins/family/common/GX3IdentitySection.h
plugins/family/common and plugins/health reach each other through builder headers: plugins/family/common/CommandTableAccess.cpp: plugins/health/RecommendedHealthOperationsBuilder.h, plugins/health over other families
plugins/family/gx3 and plugins/health reach each other through builder headers: plugins/family/gx3 over other families, plugins/health/HealthStatus.cpp: plugins/family/gx3/GX3DocumentBuilder.h'
    ;;
hand-declared)
    # A function of another family declared by hand instead of included.
    write plugins/drivegroup/DriveGroupDocument.cpp 'json::Object groupDocument(const GroupRead& read)'
    write plugins/drivegroup/DriveGroupDocument.cpp '{'
    write plugins/drivegroup/DriveGroupDocument.cpp '    return json::Object();'
    write plugins/drivegroup/DriveGroupDocument.cpp '}'
    write plugins/model/DriveGroupReads.cpp 'DriveGroupRead readGroup(int id)'
    write plugins/model/DriveGroupReads.cpp '{'
    write plugins/model/DriveGroupReads.cpp '}'
    write plugins/logicaldrive/Lists.h 'namespace plugins {'
    write plugins/logicaldrive/Lists.h 'namespace model {'
    write plugins/logicaldrive/Lists.h 'HUBREX_EXPORT DriveGroupRead readGroup(int id);'
    write plugins/logicaldrive/Lists.h '} // namespace model'
    write plugins/logicaldrive/Lists.h 'class VirtualDriveLists {'
    write plugins/logicaldrive/Lists.h '    json::Object groupDocument(const GroupRead& read) const;'
    write plugins/logicaldrive/Lists.h '    void list() { const auto x = groupDocument(read); }'
    write plugins/logicaldrive/Lists.h '};'
    write plugins/logicaldrive/Lists.h 'json::Object listDocument(int id);'
    write plugins/logicaldrive/Lists.h 'json::Object listDocument(int id) { return json::Object(); }'
    breach() {
        write plugins/logicaldrive/Lists.h 'namespace drivegroup {'
        write plugins/logicaldrive/Lists.h 'json::Object groupDocument(const GroupRead& read,'
        write plugins/logicaldrive/Lists.h '                           bool withMembers = false);'
    }
    expected='plugins/logicaldrive/Lists.h:12: function groupDocument declared by hand, defined in plugins/drivegroup/DriveGroupDocument.cpp'
    ;;
builder-definition)
    # A builder header that hands on an inside of its family by defining it.
    write plugins/server/ServerDocumentBuilder.h '#include "plugins/model/ServerDocumentAnswer.h"'
    write plugins/server/ServerDocumentBuilder.h 'namespace plugins {'
    write plugins/server/ServerDocumentBuilder.h 'class BasePlugin;'
    write plugins/server/ServerDocumentBuilder.h 'namespace server {'
    write plugins/server/ServerDocumentBuilder.h 'HUBREX_EXPORT Status answerServer(const BasePlugin& plugin,'
    write plugins/server/ServerDocumentBuilder.h '                                  json::Object& response);'
    write plugins/server/ServerDocumentBuilder.h 'constexpr Terms SERVER_TERMS = Terms::SessionCookie;'
    write plugins/server/ServerDocumentBuilder.h '// class ServerCache { int size; };'
    write plugins/controller/ServerReport.cpp '#include "plugins/server/ServerDocumentBuilder.h"'
    breach() {
        write plugins/server/ServerDocumentBuilder.h 'class ServerCache {'
        write plugins/server/ServerDocumentBuilder.h '    int size = 0;'
        write plugins/server/ServerDocumentBuilder.h '};'
    }
    expected='plugins/server/ServerDocumentBuilder.h:9: class ServerCache { (a builder header declares; it defines nothing)'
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
breach
output=$(sh "$check" "$tree")
status=$?
reported=$(printf '%s\n' "$output" | grep -v '^includes against the layer rules')
if [ "$status" -eq 0 ] || [ "$reported" != "$expected" ]; then
    echo "expected only: $expected"
    echo "the check said (status $status):"
    printf '%s\n' "$output"
    exit 1
fi
echo "the layer check reports: $expected"
