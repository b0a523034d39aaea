#!/bin/sh
# docs/ARCHITECTURE.md is a map a reader can trust: no paragraph (a block of
# text, a list item or a table row; code blocks aside) is over 400 words, and
# every name it gives exists in the tree:
#   - a path (a word with a "/" whose first part is a top-level entry of the
#     tree, or that ends in a source's extension) names a file or a folder,
#     with or without the extension of a source (utils/RegularFile is
#     utils/RegularFile.h); a source's file name alone (KeptConnections.cpp)
#     names a file somewhere in the tree;
#   - a name in backticks (`Reply`, `verifySession()`, `support::Reply`)
#     is a word of the tree's sources and scripts, and a qualified one
#     (`A::B`) is written so in a source, or B is a word of a source that
#     opens namespace A or defines class or struct A.
# Prints each fault as <document>:<line>: <fault> and fails when there is
# one. Usage: check-architecture-map.sh <source root> [document]
set -u
root=${1:?usage: check-architecture-map.sh <source root> [document]}
cd "$root" || exit 2
document=${2:-docs/ARCHITECTURE.md}
[ -f "$document" ] || { echo "no $document under $root"; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tree's files (build folders and .git left out), its top-level entries,
# its sources' words and the qualified names they write.
find . \( -name .git -o -name build -o -name 'build-*' \) -prune -o -type f -print | sed 's|^\./||' |
    grep -vxF "$document" | sort >"$work/files"
grep -E '\.(h|hh|hpp|c|cc|cpp|inc|sh|cmake|txt|py|in|conf|tsv|ini|json|awk)$|(^|/)CMakeLists\.txt$' "$work/files" \
    >"$work/sources"
ls -A | sort >"$work/top"
tr '\n' '\0' <"$work/sources" | xargs -0 cat 2>/dev/null >"$work/text"
tr -c 'A-Za-z0-9_~' '\n' <"$work/text" | grep -aE '^[A-Za-z_~]' | sort -u >"$work/words"
grep -aoE '[A-Za-z_][A-Za-z0-9_]*[[:space:]]*::[[:space:]]*~?[A-Za-z_][A-Za-z0-9_]*' "$work/text" | tr -d ' \t' |
    sort -u >"$work/qualified"

# The faults of the document as "<line>: <fault>", and the qualified names
# not written so in any source as "<line> <outer> <name>", for the look-up
# below.
awk -v words=400 -v work="$work" '
function flush() {
    if (count > words) print start ": a paragraph of " count " words (at most 400)" > (work "/faults")
    count = 0; start = 0
}
# A path: a file or folder, or a source without its extension; one whose
# first part is no top-level entry names a file that ends so.
function known(path,    p) {
    if (path in file || path in folder) return 1
    if ((path ".h") in file || (path ".cpp") in file || (path ".sh") in file) return 1
    for (p in file) if (substr(p, length(p) - length(path)) == "/" path) return 1
    return 0
}
function checkPath(line, word,    top) {
    if (word ~ /^\/|[<>{}*$=@"]|:\/\/|\.\./) return
    sub(/^\.\//, "", word); sub(/[.:,]+$/, "", word); sub(/\047s$/, "", word); sub(/\/$/, "", word)
    top = word; sub(/\/.*/, "", top)
    if (word ~ /\//) {
        if (!(top in topEntry) && word !~ /\.(h|hpp|cpp|sh|cmake|md|tsv|in|py|awk)$/) return
    } else if (word !~ /^[A-Za-z0-9_.-]*[A-Za-z0-9_]\.(h|hpp|cpp|sh|cmake|tsv|py|awk)$/) return
    if (!known(word)) print line ": no such path: " word > (work "/faults")
}
function checkName(line, name,    word, last, outer) {
    word = name
    sub(/\(.*$/, "", word); sub(/<.*$/, "", word)
    if (word !~ /^~?[A-Za-z_][A-Za-z0-9_]*(::~?[A-Za-z_][A-Za-z0-9_]*)*$/) return
    last = word; sub(/^.*::/, "", last)
    if (!(last in sourceWord)) { print line ": no such name: " word > (work "/faults"); return }
    if (word !~ /::/) return
    outer = word; sub(/::[^:]*$/, "", outer); sub(/^.*::/, "", outer)
    if (!((outer "::" last) in qualified)) print line " " outer " " last " " word
}
BEGIN {
    while ((getline x < (work "/files")) > 0) {
        file[x] = 1
        while (sub(/\/[^\/]*$/, "", x)) folder[x] = 1
    }
    while ((getline x < (work "/top")) > 0) topEntry[x] = 1
    while ((getline x < (work "/words")) > 0) sourceWord[x] = 1
    while ((getline x < (work "/qualified")) > 0) qualified[x] = 1
    printf "" > (work "/faults")
}
/^```/ { inCode = !inCode; flush(); next }
inCode { next }
/^[ \t]*$/ { flush(); next }
/^[ \t]*([-*+]|[0-9]+\.)[ \t]/ || /^[ \t]*\|/ || /^#/ { flush() }
{
    n = split($0, parts, /[ \t]+/)
    for (i = 1; i <= n; i++) if (parts[i] !~ /^[|:-]*$/) { if (start == 0) start = NR; count++ }
    text = $0
    while (match(text, /`[^`]+`/)) {
        name = substr(text, RSTART + 1, RLENGTH - 2)
        if (name ~ /\// || name ~ /\.(h|hpp|cpp|sh|md|tsv|awk)$/) { if (name !~ /[ \t]/) checkPath(NR, name) }
        else checkName(NR, name)
        text = substr(text, RSTART + RLENGTH)
    }
    text = $0
    gsub(/`[^`]*`/, " ", text)
    gsub(/\*\*/, " ", text)
    n = split(text, parts, /[] \t(),;[]+/)
    for (i = 1; i <= n; i++) if (parts[i] ~ /[A-Za-z]/) checkPath(NR, parts[i])
}
END { flush() }' "$document" >"$work/unqualified"

# A qualified name not written so: its name is a word of a source that opens
# the namespace or defines the class or struct it is qualified with.
while read -r line outer last word; do
    found=$(tr '\n' '\0' <"$work/sources" |
        xargs -0 grep -lE "(namespace[[:space:]]+([A-Za-z_:]+::)?$outer([[:space:]]|\{|$)|(class|struct)[[:space:]]+([A-Z_]+[[:space:]]+)?$outer([[:space:]]|:|\{|$))" 2>/dev/null |
        tr '\n' '\0' | xargs -0 grep -lw -- "$last" 2>/dev/null | head -n 1)
    [ -n "$found" ] || echo "$line: no such name: $word ($last is not one of $outer)" >>"$work/faults"
done <"$work/unqualified"

if [ -s "$work/faults" ]; then
    echo "$document gives names the tree does not have or overlong paragraphs (tests/layers/check-architecture-map.sh):"
    sort -n "$work/faults" | sed "s|^|$document:|"
    exit 1
fi
exit 0
