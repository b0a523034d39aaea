#!/bin/sh
# The include rules between the source folders, checked on every #include "..."
# line of every top-level folder of the given source root that holds C or C++
# sources (tests/ aside). Prints each breach and fails when there is one, or
# when a folder holds sources but has no rule here. docs/ARCHITECTURE.md
# ("Layers") gives the same order in words. A folder may include its own
# files and what its line names; an include whose first folder is none of the
# tree's (an export header, a path of the folder's own include directory) is
# not looked at.
#
#   utils/               nothing else
#   common/, controllerlib/
#                        nothing else
#   json/, compat/       utils/
#   http/                utils/, json/, common/
#   simulator/           utils/, json/, controllerlib/ (a program)
#   logoncheck/          utils/ (a program)
#   bench/               nothing of the tree
#   the base: all of the above but simulator/, logoncheck/ and bench/
#   plugins/framework/, plugins/support/ (framework, answer catalogue, request helpers)
#                        the base and each other
#   plugins/model/       the storage model the resource families share: the
#                        base, plugins/framework/ and plugins/support/
#   plugins/<family>/    a resource family (any other folder of plugins/; each
#                        folder of plugins/family/ is one, and plugins/family/common/
#                        is what those share): the base, its own folder,
#                        plugins/model/, plugins/framework/ and plugins/support/,
#                        and for a folder of plugins/family/ also
#                        plugins/family/common/; never another family.
#                        plugins/BuiltinPlugins.cpp, which registers them all,
#                        may include any family. The batch plugin runs the
#                        authentication plugin's session check on each of its
#                        sub-requests (plugins/auth/RequestAuthentication.h):
#                        both are request core rather than resource families.
#   launcher/            the plugin manager: the base, plugins/framework/ and
#                        plugins/support/ (PluginHost.h and SessionStore.h are
#                        its seams with the plugins)
#   repository/plugin/, cachefill/, discovery/, gateway/, cim/
#                        the plugin libraries: the base, plugins/framework/ and
#                        plugins/support/; never launcher/ nor another library.
#                        cim/ implements the repository's CIM interface
#                        (repository/CimInterface.h).
#   repository/ (outside its plugin face repository/plugin/)
#                        the base
#   service/             the program: the base and launcher/
#   tools/               the base, launcher/, plugins/framework/, plugins/support/
set -u
root=${1:?usage: check-layers.sh <source root>}
cd "$root" || exit 2

# The top-level folders that hold sources; a build folder (one holding a
# CMakeCache.txt) and tests/ are not looked at.
folders=$(
    for folder in */; do
        folder=${folder%/}
        [ "$folder" = tests ] && continue
        [ -n "$(find "$folder" -maxdepth 2 -name CMakeCache.txt 2>/dev/null | head -n 1)" ] && continue
        [ -n "$(find "$folder" -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \) \
            2>/dev/null | head -n 1)" ] && echo "$folder"
    done
)

base='utils json common controllerlib compat http'
known="$base simulator logoncheck bench plugins launcher repository cachefill discovery gateway cim service tools"

unruled=$(
    for folder in $folders; do
        case " $known " in
        *" $folder "*) ;;
        *) echo "$folder/: a folder of sources without a layer rule" ;;
        esac
    done
)

# Every include as "included<TAB>file", then one pass over them.
breaches=$(
    find $folders -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.c' -o -name '*.inc' \) 2>/dev/null |
    sort |
    xargs -r sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/; t found; d; : found; F; p' |
    sed -n 'h; n; G; s/\n/\t/; p' |
    awk -F '\t' -v base="$base" -v known="$known" '
    # The folders, besides its own room, that a file may include: a word
    # "folder", "folder/sub" or a whole path, matched as a prefix.
    function allowed(file) {
        if (file ~ /^(utils|common|controllerlib|bench)\//) return ""
        if (file ~ /^(json|compat|logoncheck)\//) return "utils"
        if (file ~ /^http\//) return "utils json common"
        if (file ~ /^simulator\//) return "utils json controllerlib"
        if (file == "plugins/BuiltinPlugins.cpp") return base " plugins"
        if (file ~ /^plugins\/(framework|support|model)\//) return base " plugins/framework plugins/support"
        if (file ~ /^plugins\/family\/[^\/]+\//) return base " plugins/framework plugins/support plugins/model plugins/family/common"
        if (file ~ /^plugins\/batch\//) return base " plugins/framework plugins/support plugins/model plugins/auth/RequestAuthentication.h"
        if (file ~ /^plugins\/[^\/]+\//) return base " plugins/framework plugins/support plugins/model"
        if (file ~ /^launcher\//) return base " plugins/framework plugins/support"
        if (file ~ /^repository\/plugin\//) return base " plugins/framework plugins/support repository"
        if (file ~ /^repository\//) return base
        if (file ~ /^(cachefill|discovery|gateway)\//) return base " plugins/framework plugins/support"
        if (file ~ /^cim\//) return base " plugins/framework plugins/support repository/CimInterface.h"
        if (file ~ /^service\//) return base " launcher"
        if (file ~ /^tools\//) return base " launcher plugins/framework plugins/support"
        return ""
    }
    # The file s own room: its folder, or its family s folder under plugins/.
    function room(file,    parts) {
        split(file, parts, "/")
        if (parts[1] == "plugins" && parts[2] == "family" && parts[4] != "") return "plugins/family/" parts[3]
        if (parts[1] == "plugins" && parts[3] != "") return "plugins/" parts[2]
        return parts[1]
    }
    BEGIN { split(known, words, " "); for (w in words) tree[words[w]] = 1 }
    {
        included = $1; file = $2
        top = included; sub(/\/.*/, "", top)
        if (!(top in tree) || index(included, "/") == 0) next
        if (index(included, room(file) "/") == 1) next
        n = split(allowed(file), places, " ")
        for (i = 1; i <= n; i++) {
            if (included == places[i] || index(included, places[i] "/") == 1) next
        }
        print file ": " included
    }'
)

if [ -n "$unruled$breaches" ]; then
    echo "includes against the layer rules (tests/layers/check-layers.sh):"
    [ -n "$unruled" ] && echo "$unruled"
    [ -n "$breaches" ] && echo "$breaches"
    exit 1
fi
echo "layer rules hold"
