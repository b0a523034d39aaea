#!/bin/sh
# The storage model (plugins/model/) makes no in-process request: it names
# none of the request core's ways of running one. Those are
#   - the child-request helpers (plugins/support/ChildRequest.h: getChild,
#     forwardChild), and OperationsOfTheirRoutes, the name of the source that
#     once asked the recommended operations of their routes;
#   - the plugin (plugins/framework/BasePlugin.h): its child calls
#     (executePlugin, executePluginWithResponse) and its host (host());
#   - the host (plugins/framework/PluginHost.h: PluginHost, pluginHost()):
#     its dispatch (execute), its request-less command (getDummyHTTPCommand)
#     and the loaded libraries' handles (getLibPtr, as dlopen and dlsym);
#   - the gateway's dispatch (plugins/framework/GatewayEntry.h);
#   - a child command (HTTPCommand::clone) and a request's key (http::RestApi);
#   - a reader handed in that yields a document, which could run a request
#     the model cannot see: a std::function or a function pointer whose result
#     is a json value, spelled in the model or named by an alias the request
#     core declares; a virtual member that returns a json value or fills one
#     it is handed (a non-const json reference or pointer), declared in the
#     model; a class of the request core that has such a member, named in the
#     model. What the model needs of a resource it builds by calling that
#     resource's builder.
# Allowed, each with its reason:
#   - RecommendedOperations (plugins/support/RecommendedOperations.h): what
#     only a request can give, a health issue's recommended operations, the
#     model asks of this typed source that the handler hands in; it goes when
#     those operations are built by a call.
#   - the virtual members of plugins/model/OperationLists.h: the operation
#     lists of drives and virtual drives, which their families build in
#     process (plugins/physicaldisk/ControllerDriveOperations.cpp,
#     plugins/virtualdriveoperations/ControllerVirtualDriveOperations.cpp)
#     without a request.
# The files of HANDS_ON below name BasePlugin or PluginHost only to hand
# them on, unused, to a resource family's builder (whose type takes the
# plugin); they may name nothing else of the list. Comments and the contents
# of strings are not looked at (tests/layers/code-only.awk). Prints each
# breach and fails when there is one.
set -u
root=${1:?usage: check-model-requests.sh <source root>}
here=$(cd "$(dirname "$0")" && pwd)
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

ALLOWED_INTERFACES='RecommendedOperations'
ALLOWED_VIRTUALS='plugins/model/OperationLists.h'

codeOnly=$here/code-only.awk
code=$(mktemp)
trap 'rm -f "$code"' EXIT

w='[^[:alnum:]_]'
# The aliases of document readers that the request core declares.
coreReaders=$(find plugins/support plugins/framework -type f \( -name '*.h' -o -name '*.cpp' \) \
    -exec sed -n 's/^[[:space:]]*using[[:space:]]\{1,\}\([[:alnum:]_]\{1,\}\)[[:space:]]*=[[:space:]]*std::function<[[:space:]]*\(const[[:space:]]\{1,\}\)\{0,1\}json::.*/\1/p' {} + 2>/dev/null |
    sort -u | paste -sd '|' -)

# The virtual members that yield a document, read whole over their lines, as
# "<file>:<line>:<class>" (the line of the member's start, the class that
# declares it).
yieldingVirtuals() {
    for file in "$@"; do
        awk -f "$codeOnly" -f "$here/yielding-virtuals.awk" "$file"
    done
}
# The classes of the request core that have one.
coreInterfaces=$(yieldingVirtuals $(find plugins/support plugins/framework -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort) |
    cut -d: -f3 | sort -u | grep -vxE "$(printf '%s' "$ALLOWED_INTERFACES" | tr ' ' '|')" | paste -sd '|' -)

# rule <file> <what it is> <pattern> [includes]: the lines of <file>
# whose code matches, each as "<file>:<line>: <what>: <text>"; include lines
# are looked at only by the rule that names "includes". Reads the file's code
# from $code.
rule() {
    keep='/^[[:space:]]*#[[:space:]]*include/s/.*//'
    [ "${4:-}" = includes ] && keep='/^[[:space:]]*#[[:space:]]*include/!s/.*//'
    sed -e "$keep" "$code" | grep -nE "$3" | cut -d: -f1 | while read -r number; do
        sed -n "${number}p" "$1" | sed -e 's/[[:space:]]*$//' -e 's/^[[:space:]]*//' -e "s|^|$1:$number: $2: |"
    done
}

breaches=$(find plugins/model -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.inc' \) | sort |
    while read -r file; do
        awk -v lines=1 -f "$codeOnly" "$file" >"$code"
        rule "$file" "includes the request core's dispatch" \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]([^\">]*/)?(ChildRequest|PluginHost|GatewayEntry|BasePlugin)\.h[\">]" includes
        rule "$file" "a child request" "(^|$w)(getChild|forwardChild|OperationsOfTheirRoutes)($w|\$)"
        rule "$file" "the plugin's child call" "(^|$w)(executePlugin|executePluginWithResponse)($w|\$)"
        rule "$file" "the plugin's host" "(^|$w)host[[:space:]]*\("
        rule "$file" "the host's dispatch" "(^|$w)(pluginHost|getDummyHTTPCommand|getLibPtr|dlopen|dlsym)($w|\$)|(\.|->)[[:space:]]*execute[[:space:]]*\("
        rule "$file" "the gateway's dispatch" "(^|$w)GatewayEntry($w|\$)"
        rule "$file" "a child command" "(\.|->)[[:space:]]*clone[[:space:]]*\(|(^|$w)RestApi($w|\$)"
        rule "$file" "a reader that yields a document" "std::function<[[:space:]]*(const[[:space:]]+)?json::"
        rule "$file" "a reader that yields a document" \
            "json::[[:alnum:]_]+[[:space:]&*]*\([[:space:]]*([[:alnum:]_]+::)*\*"
        if [ -n "$coreReaders" ]; then
            rule "$file" "a reader that yields a document" "(^|$w)($coreReaders)($w|\$)"
        fi
        if [ -n "$coreInterfaces" ]; then
            rule "$file" "a reader that yields a document" "(^|$w)($coreInterfaces)($w|\$)"
        fi
        case " $ALLOWED_VIRTUALS " in
        *" $file "*) ;;
        *) yieldingVirtuals "$file" | while IFS=: read -r _ number _; do
               sed -n "${number}p" "$file" | sed -e 's/[[:space:]]*$//' -e 's/^[[:space:]]*//' \
                   -e "s|^|$file:$number: a reader that yields a document: |"
           done ;;
        esac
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
