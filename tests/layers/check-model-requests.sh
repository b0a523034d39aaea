#!/bin/sh
# The storage model (plugins/model/) makes no in-process request: it names
# none of the request core's ways of running one. Those are
#   - the child-request helpers (plugins/support/ChildRequest.h: getChild,
#     forwardChild, the recommended operations asked of their routes,
#     OperationsOfTheirRoutes);
#   - the plugin (plugins/framework/BasePlugin.h): its child calls
#     (executePlugin, executePluginWithResponse) and its host (host());
#   - the host (plugins/framework/PluginHost.h: PluginHost, pluginHost()):
#     its dispatch (execute), its request-less command (getDummyHTTPCommand)
#     and the loaded libraries' handles (getLibPtr, as dlopen and dlsym);
#   - the gateway's dispatch (plugins/framework/GatewayEntry.h);
#   - a child command (HTTPCommand::clone) and a request's key (http::RestApi);
#   - a reader handed in that yields a document: a std::function whose result
#     is a json value, spelled in the model or named by an alias the request
#     core declares, which could run a request the model cannot see. What the
#     model needs of a resource it builds by calling that resource's builder;
#     what only a request can give (a health issue's recommended operations)
#     it asks of a typed source the handler hands in
#     (plugins/support/RecommendedOperations.h).
# The files of HANDS_ON below name BasePlugin or PluginHost only to hand
# them on, unused, to a resource family's builder (whose type takes the
# plugin); they may name nothing else of the list. Comments
# (whole lines and line ends) are not looked at. Prints each breach and fails
# when there is one.
set -u
root=${1:?usage: check-model-requests.sh <source root>}
cd "$root" || exit 2
[ -d plugins/model ] || { echo "no plugins/model under $root"; exit 2; }

HANDS_ON='
plugins/model/ControllerDocuments.cpp
plugins/model/ControllerDocuments.h
plugins/model/ControllerFamilyAnswers.cpp
plugins/model/ControllerFamilyAnswers.h
plugins/model/ControllerVirtualDriveList.h
plugins/model/DriveGroupVirtualDriveList.h
plugins/model/FlashUtilizationAnswer.cpp
plugins/model/FlashUtilizationAnswer.h
plugins/model/OperationLists.h
plugins/model/ServerControllerList.h
'

w='[^[:alnum:]_]'
# The aliases of document readers that the request core declares.
coreReaders=$(find plugins/support plugins/framework -type f \( -name '*.h' -o -name '*.cpp' \) \
    -exec sed -n 's/^[[:space:]]*using[[:space:]]\{1,\}\([[:alnum:]_]\{1,\}\)[[:space:]]*=[[:space:]]*std::function<[[:space:]]*\(const[[:space:]]\{1,\}\)\{0,1\}json::.*/\1/p' {} + 2>/dev/null |
    sort -u | paste -sd '|' -)

# rule <file> <what it is> <pattern> [includes]: the lines of <file>
# outside comments that match, each as "<file>:<line>: <what>: <text>";
# include lines are looked at only by the rule that names "includes".
rule() {
    keep='/^[[:space:]]*#[[:space:]]*include/s/.*//'
    [ "${4:-}" = includes ] && keep='/^[[:space:]]*#[[:space:]]*include/!s/.*//'
    sed -e 's|//.*$||' -e 's|^[[:space:]]*/\*.*$||' -e 's|^[[:space:]]*\*.*$||' -e "$keep" "$1" |
        grep -nE "$3" | sed -e 's/[[:space:]]*$//' -e 's/:[[:space:]]*/:/' -e "s|^\([0-9]*\):\(.*\)|$1:\1: $2: \2|"
}

breaches=$(find plugins/model -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) | sort |
    while read -r file; do
        rule "$file" "includes the request core's dispatch" \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([^\">]*/)?(ChildRequest|PluginHost|GatewayEntry|BasePlugin)\.h[\">]" includes
        rule "$file" "a child request" "(^|$w)(getChild|forwardChild|OperationsOfTheirRoutes)($w|\$)"
        rule "$file" "the plugin's child call" "(^|$w)(executePlugin|executePluginWithResponse)($w|\$)"
        rule "$file" "the plugin's host" "(^|$w)host[[:space:]]*\("
        rule "$file" "the host's dispatch" "(^|$w)(pluginHost|getDummyHTTPCommand|getLibPtr|dlopen|dlsym)($w|\$)|(\.|->)[[:space:]]*execute[[:space:]]*\("
        rule "$file" "the gateway's dispatch" "(^|$w)GatewayEntry($w|\$)"
        rule "$file" "a child command" "(\.|->)[[:space:]]*clone[[:space:]]*\(|(^|$w)RestApi($w|\$)"
        rule "$file" "a reader that yields a document" "std::function<[[:space:]]*(const[[:space:]]+)?json::"
        if [ -n "$coreReaders" ]; then
            rule "$file" "a reader that yields a document" "(^|$w)($coreReaders)($w|\$)"
        fi
        case "$HANDS_ON" in
        *"
$file
"*) ;;
        *) rule "$file" "names the plugin or the host" "(^|$w)(BasePlugin|PluginHost)($w|\$)" ;;
        esac
    done)
if [ -n "$breaches" ]; then
    echo "plugins/model reaches the request core (tests/layers/check-model-requests.sh):"
    echo "$breaches"
    exit 1
fi
exit 0
