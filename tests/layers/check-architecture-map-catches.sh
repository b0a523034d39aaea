#!/bin/sh
# The map check itself: on a small tree it passes a document whose names all
# exist and whose paragraphs are short, and reports each planted fault: a
# long paragraph, a list item or a table row over 400 words, a missing path,
# a missing file, a missing name and a name qualified with the wrong
# namespace.
set -u
check=${1:?usage: check-architecture-map-catches.sh <check-architecture-map.sh>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { mkdir -p "$tree/$(dirname "$1")" && printf '%s\n' "$2" >>"$tree/$1"; }
put plugins/model/DriveResource.cpp 'namespace plugins { namespace model { void buildDriveResource(); } }'
put plugins/controller/ConfigurationServiceBuilder.h 'namespace controller { void answerConfigurationService(); }'
put plugins/support/Reply.h 'class Reply { Status refusedWithoutBodyNotFound(); };'
put plugins/support/Reply.cpp 'Status Reply::success() { return statusObject(); }'
put launcher/KeptConnections.cpp '// the kept connections'
put docs/ARCHITECTURE.md '# Architecture'
put docs/ARCHITECTURE.md ''
put docs/ARCHITECTURE.md 'The handler (plugins/model/DriveResource.cpp, `model::buildDriveResource`) answers through'
put docs/ARCHITECTURE.md '`Reply::success()` and `Reply::refusedWithoutBodyNotFound`, and `controller::answerConfigurationService`'
put docs/ARCHITECTURE.md 'lives in plugins/controller/; KeptConnections.cpp and model/DriveResource.cpp are named short, and'
put docs/ARCHITECTURE.md 'utils/RegularFile is no file of this tree but a word with a slash whose first part is none: read/write.'
put docs/ARCHITECTURE.md '`<home>/bin`, `/api/1.0/`, "/servers/0" and `merge_slashes off` are no names of the tree.'
put docs/ARCHITECTURE.md ''
words=$(awk 'BEGIN { for (i = 0; i < 400; i++) printf "word "; print "" }')
put docs/ARCHITECTURE.md "$words"

if ! output=$(sh "$check" "$tree"); then
    echo "the check refused a clean document:"
    printf '%s\n' "$output"
    exit 1
fi
failed=0
expect() {
    cp "$tree/docs/ARCHITECTURE.md" "$tree/clean.md"
    printf '%s\n' '' "$2" >>"$tree/docs/ARCHITECTURE.md"
    output=$(sh "$check" "$tree")
    status=$?
    if [ "$status" -eq 0 ] || ! printf '%s\n' "$output" | grep -qF "$3"; then
        echo "not reported: $1 (expected \"$3\", the check said:)"
        printf '%s\n' "$output"
        failed=1
    fi
    mv "$tree/clean.md" "$tree/docs/ARCHITECTURE.md"
}
expect "a paragraph of 401 words" "$words one" "a paragraph of 401 words"
expect "a list item of 401 words" "1. $words" "a paragraph of 401 words"
expect "a table row of 401 words" "| $words | one |" "a paragraph of 401 words"
expect "a path that is gone" "The proxy (plugins/framework/RoutedPluginProxy.h) makes it." \
    "no such path: plugins/framework/RoutedPluginProxy.h"
expect "a path in backticks" 'See `launcher/Gone.cpp`.' "no such path: launcher/Gone.cpp"
expect "a file named short" "HubrexDispatch.cpp does it." "no such path: HubrexDispatch.cpp"
expect "a name that is gone" 'It calls `verifySessionTwice()`.' "no such name: verifySessionTwice"
expect "a name of the wrong namespace" 'It calls `model::answerConfigurationService`.' \
    "no such name: model::answerConfigurationService"
[ "$failed" -eq 0 ] && echo "the map check reports every planted fault"
exit "$failed"
