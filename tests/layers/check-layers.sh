#!/bin/sh
# The include rules between the source folders, checked on every include of
# every source (.h, .hh, .hpp, .hxx, .inc, .ipp, .tpp, .c, .cc, .cpp, .cxx) of
# every top-level folder of the given source root (tests/ aside). Prints each
# breach and fails when there is one, or when a folder holds sources but has
# no rule here. docs/ARCHITECTURE.md ("Layers") gives the same order in words.
# A folder may include its own files and what its line names.
#   - "..." is read as the compiler reads it: beside the including file first
#     (so "../drivegroup/X.h" is plugins/drivegroup/X.h), else from the root;
#     <...> from the root. An include whose first folder is none of the tree's
#     (a system header, an export header, a path of the folder's own include
#     directory) is not looked at.
#   - An include through a macro (#include NAME) is a breach: its target is not
#     in the text.
#   - A forward declaration (class X; struct X;) of a class that the tree
#     defines only in places the file may not include is a breach, as the
#     include would be. utils/CacheHelper.h alone declares a record of
#     controllerlib/ (_COMMAND_HELPER_INFO): it hands the command table on as
#     an opaque pointer and reads nothing of it.
#   - A family may include another family's builder headers
#     (plugins/<family>/<Name>Builder.h), the answers that family builds for the
#     resources of others, and nothing else of it; a builder header includes
#     nothing of its own family, so that it hands on none of its insides. The
#     families depend on each other one way: two that reach each other through
#     builder headers, directly or over others, are a breach (the layer that
#     sees both, plugins/BuiltinPlugins.cpp, hands one of them the builder).
#     A folder of plugins/family/ reaches whatever plugins/family/common/,
#     which it includes, reaches.
#   - A function declared by hand at namespace scope (a declaration that
#     ends in ";") that the tree defines only in places the file may not
#     include is a breach, as the include would be. Three headers declare
#     what a layer above them defines, each the seam it is made for:
#     controllerlib/EntryPoints.h the controller library's entry points (the
#     library, here the simulator's editions, defines them),
#     plugins/framework/PluginHost.h and plugins/framework/SessionStore.h the
#     plugin manager's host and session store (launcher/ defines them).
#   - A builder header declares: it defines nothing (no class, enumeration or
#     function body; only namespaces open a brace in it).
#   - Every source under plugins/ lives in a folder of it, every source under
#     plugins/family/ in a family's folder: plugins/BuiltinPlugins.cpp aside, a
#     source at the root of either is a breach.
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
codeOnly=$(cd "$(dirname "$0")" && pwd)/code-only.awk
cd "$root" || exit 2

sources='-name *.h -o -name *.hh -o -name *.hpp -o -name *.hxx -o -name *.inc -o -name *.ipp -o -name *.tpp
    -o -name *.c -o -name *.cc -o -name *.cpp -o -name *.cxx'
# shellcheck disable=SC2086 # the names are patterns for find, split on purpose
findSources() { set -f; find "$@" -type f \( $sources \) 2>/dev/null; set +f; }

# The top-level folders that hold sources; a build folder (one holding a
# CMakeCache.txt) and tests/ are not looked at.
folders=$(
    for folder in */; do
        folder=${folder%/}
        [ "$folder" = tests ] && continue
        [ -n "$(find "$folder" -maxdepth 2 -name CMakeCache.txt 2>/dev/null | head -n 1)" ] && continue
        [ -n "$(findSources "$folder" | head -n 1)" ] && echo "$folder"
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

list=$(mktemp)
# shellcheck disable=SC2086 # one word per folder
[ -n "$folders" ] && findSources $folders | sort >"$list"

program=$(mktemp)
trap 'rm -f "$list" "$program"' EXIT
cat >"$program" <<'PROGRAM'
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
    # A source at the root of plugins/ or plugins/family/, in no room.
    function misplaced(file,    parts) {
        if (file == "plugins/BuiltinPlugins.cpp") return 0
        split(file, parts, "/")
        return parts[1] == "plugins" && (parts[3] == "" || (parts[2] == "family" && parts[4] == ""))
    }
    # A family s builder header (plugins/<family>/<Name>Builder.h): the
    # answers it builds for the resources of other families.
    function builderHeader(path) {
        return path ~ /^plugins\/([^\/]+|family\/[^\/]+)\/[A-Za-z0-9_]+Builder\.h$/ &&
            path !~ /^plugins\/(framework|support|model)\//
    }
    function familySource(file) {
        return file ~ /^plugins\/[^\/]+\// && file !~ /^plugins\/(framework|support|model)\//
    }
    function permitted(file, target,    n, i, places) {
        if (index(target, room(file) "/") == 1) return 1
        if (familySource(file) && builderHeader(target)) return 1
        n = split(allowed(file), places, " ")
        for (i = 1; i <= n; i++)
            if (target == places[i] || index(target, places[i] "/") == 1) return 1
        return 0
    }
    function dirname(path) {
        if (path !~ /\//) return ""
        sub(/\/[^\/]*$/, "", path)
        return path
    }
    # The path with its "." and ".." steps taken; a ".." above the root stays.
    function normal(path,    n, i, parts, out, depth, steps) {
        n = split(path, parts, "/")
        depth = 0
        for (i = 1; i <= n; i++) {
            if (parts[i] == "" || parts[i] == ".") continue
            if (parts[i] == ".." && depth > 0 && steps[depth] != "..") { depth--; continue }
            steps[++depth] = parts[i]
        }
        out = ""
        for (i = 1; i <= depth; i++) out = out (i > 1 ? "/" : "") steps[i]
        return out
    }
    function judge(file, target, written,    top) {
        top = target; sub(/\/.*/, "", top)
        if (!(top in tree) || index(target, "/") == 0) {
            if (top == "..") print file ": " written " (outside the source root)"
            return
        }
        if (builderHeader(file) && index(target, room(file) "/") == 1) {
            print file ": " target " (a builder header includes nothing of its own family)"
            return
        }
        if (familySource(file) && builderHeader(target) && room(file) != room(target)) {
            if (!((room(file), room(target)) in edge)) edge[room(file), room(target)] = file ": " target
            families[room(file)] = 1; families[room(target)] = 1
        }
        # A family of plugins/family/ reaches what the shared folder reaches.
        if (room(file) ~ /^plugins\/family\// && room(file) != "plugins/family/common" &&
            index(target, "plugins/family/common/") == 1) {
            if (!((room(file), "plugins/family/common") in edge))
                edge[room(file), "plugins/family/common"] = file ": " target
            families[room(file)] = 1; families["plugins/family/common"] = 1
        }
        if (permitted(file, target)) return
        print file ": " target (written != target ? " (as " written ")" : "")
    }
    # A statement closed by ";", "{" or "}" at brace depth "depth": function
    # declarations and definitions at namespace scope are kept, and what a
    # builder header defines is a breach.
    function closed(file, boundary,    text, name, outer) {
        text = statement; statement = ""
        gsub(/[ \t]+/, " ", text); sub(/^ /, "", text); sub(/ $/, "", text)
        outer = 1
        for (d = 1; d <= depth; d++) if (!scopeIsNamespace[d]) outer = 0
        if (boundary == "}") { if (depth > 0) depth--; return }
        if (outer && text != "" && text !~ /(^|[^A-Za-z_0-9])(using|typedef|return|friend|static_assert|operator)([^A-Za-z_0-9]|$)/ &&
            match(text, /[A-Za-z_][A-Za-z_0-9]*[ \t]*\(/) && RSTART > 1 && substr(text, 1, RSTART - 1) !~ /=/) {
            name = substr(text, RSTART, RLENGTH); sub(/[ \t]*\($/, "", name)
            if (substr(text, 1, RSTART - 1) ~ /[A-Za-z_0-9>*&:][ \t]*(::)?$/ && name !~ /^(if|for|while|switch|catch|sizeof|decltype|alignas|noexcept)$/ &&
                text ~ /\)[ \t]*(const|noexcept|override|final|[ \t])*$/) {
                if (boundary == "{") definers[name] = definers[name] " " file
                else if (substr(text, RSTART - 2, 2) != "::") {
                    declaredFn[++functions] = file; declaredFnName[functions] = name; declaredFnLine[functions] = first
                }
            }
        }
        if (boundary == "{") {
            depth++
            scopeIsNamespace[depth] = text ~ /^(inline )?namespace( [A-Za-z_0-9:]+)?$/ || text ~ /^extern ""$/
            if (!scopeIsNamespace[depth] && builderHeader(file))
                print file ":" first ": " text " { (a builder header declares; it defines nothing)"
        }
    }
    BEGIN {
        declaresForOthers["controllerlib/EntryPoints.h"] = 1
        declaresForOthers["plugins/framework/PluginHost.h"] = 1
        declaresForOthers["plugins/framework/SessionStore.h"] = 1
        split(known, words, " "); for (w in words) tree[words[w]] = 1
        n = 0
        while ((getline file < list) > 0) { files[++n] = file; present[file] = 1 }
        close(list)
        declared = 0
        for (f = 1; f <= n; f++) {
            file = files[f]
            if (misplaced(file)) print file ": a source outside the folders of " dirname(file) "/"
            codeStart(); statement = ""; depth = 0; first = 0; number = 0
            while ((getline line < file) > 0) {
                number++
                code = codeOf(line)
                if (code !~ /^[ \t]*#/) {
                    while (match(code, /[;{}]/)) {
                        at = RSTART
                        if (statement == "") first = number
                        statement = statement " " substr(code, 1, at - 1)
                        closed(file, substr(code, at, 1))
                        code = substr(code, at + 1)
                    }
                    if (code ~ /[^ \t]/) { if (statement == "") first = number; statement = statement " " code }
                }
                if (line ~ /^[ \t]*#[ \t]*include/) {
                    if (misplaced(file)) continue
                    rest = line; sub(/^[ \t]*#[ \t]*include[ \t]*/, "", rest)
                    if (rest ~ /^"/) {
                        written = substr(rest, 2); sub(/".*/, "", written)
                        target = normal(written)
                        beside = normal(dirname(file) "/" written)
                        if (dirname(file) != "" && ((beside in present) || written ~ /^\.\.?\//)) target = beside
                        judge(file, target, written)
                    } else if (rest ~ /^</) {
                        written = substr(rest, 2); sub(/>.*/, "", written)
                        judge(file, normal(written), written)
                    } else {
                        name = rest; sub(/[ \t]*(\/\/.*|\/\*.*)?$/, "", name)
                        print file ": #include " name " (a macro: the check cannot see what it names)"
                    }
                    continue
                }
                # A class defined here: "class [MACRO] Name [final] {", ": ..." or at the line end.
                if (line ~ /^[ \t]*(template[ \t]*<.*>[ \t]*)?(class|struct)[ \t]+([A-Z_][A-Z0-9_]*[ \t]+)?[A-Za-z_][A-Za-z_0-9]*([ \t]+final)?[ \t]*(:[^:]|\{|$)/) {
                    name = line
                    sub(/^[ \t]*(template[ \t]*<.*>[ \t]*)?(class|struct)[ \t]+/, "", name)
                    if (name ~ /^[A-Z_][A-Z0-9_]*[ \t]+[A-Za-z_]/) sub(/^[A-Z_][A-Z0-9_]*[ \t]+/, "", name)
                    sub(/[^A-Za-z_0-9].*/, "", name)
                    definers[name] = definers[name] " " file
                }
                # A forward declaration: "class [MACRO] Name;", also after "namespace x {".
                if (line ~ /(^|[{;>][ \t]*|^[ \t]*)(class|struct)[ \t]+([A-Z_][A-Z0-9_]*[ \t]+)?[A-Za-z_][A-Za-z_0-9]*[ \t]*;/ &&
                    line !~ /(friend|enum)[ \t]+(class|struct)/) {
                    rest = line
                    sub(/^.*(class|struct)[ \t]+/, "", rest)
                    if (rest ~ /^[A-Z_][A-Z0-9_]*[ \t]+[A-Za-z_]/) sub(/^[A-Z_][A-Z0-9_]*[ \t]+/, "", rest)
                    sub(/[^A-Za-z_0-9].*/, "", rest)
                    declaredIn[++declared] = file; declaredName[declared] = rest
                }
            }
            close(file)
        }
        for (d = 1; d <= declared; d++) {
            file = declaredIn[d]; name = declaredName[d]
            if (misplaced(file) || !(name in definers)) continue
            if (file == "utils/CacheHelper.h" && name == "_COMMAND_HELPER_INFO") continue
            k = split(definers[name], places, " ")
            ok = 0
            for (i = 1; i <= k && !ok; i++) ok = permitted(file, places[i])
            if (!ok) print file ": class " name " declared ahead, defined in " places[1]
        }
        for (d = 1; d <= functions; d++) {
            file = declaredFn[d]; name = declaredFnName[d]
            if (misplaced(file) || !(name in definers) || file in declaresForOthers) continue
            k = split(definers[name], places, " ")
            ok = 0
            for (i = 1; i <= k && !ok; i++) ok = places[i] == file || permitted(file, places[i])
            if (!ok) print file ":" declaredFnLine[d] ": function " name " declared by hand, defined in " places[1]
        }
        # Which family reaches which through builder headers, over others too.
        for (a in families) for (b in families) reach[a, b] = ((a, b) in edge)
        for (k in families) for (a in families) if (reach[a, k]) for (b in families) if (reach[k, b]) reach[a, b] = 1
        for (a in families) for (b in families) if (a < b && reach[a, b] && reach[b, a])
            print a " and " b " reach each other through builder headers: " \
                ((a, b) in edge ? edge[a, b] : a " over other families") ", " \
                ((b, a) in edge ? edge[b, a] : b " over other families")
    }
PROGRAM
breaches=$(awk -v list="$list" -v base="$base" -v known="$known" -f "$codeOnly" -f "$program" | sort -u)

if [ -n "$unruled$breaches" ]; then
    echo "includes against the layer rules (tests/layers/check-layers.sh):"
    [ -n "$unruled" ] && echo "$unruled"
    [ -n "$breaches" ] && echo "$breaches"
    exit 1
fi
echo "layer rules hold"
