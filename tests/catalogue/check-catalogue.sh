#!/bin/sh
# Every failure is answered through a named function of the answer catalogue
# (plugins/support/Reply), which fixes its own HTTP status, code and text.
# Outside plugins/support no source
#   - calls a `failure(` member, the form that takes them from the caller;
#   - builds a status element with Reply::statusObject(code, text);
# and no plugin source (plugins/ but its framework, gateway/, cachefill/,
# discovery/, cim/)
#   - returns a bare failure status (`return HTTPCommand::HTTP_CLIENT_ERROR_...;`),
#     an answer that bypasses the catalogue: Reply::refusedWithoutBody... name
#     the answers without a status object.
# Prints each breach under the given source root (build folders left out) as
# file:line:text and fails when there is one.
set -u
root=${1:?usage: check-catalogue.sh <source root>}
cd "$root" || exit 2

# Sources whose bare failure statuses the check passes, each with its reason.
barePassed() {
    case "$1" in
    # A logon's or a session's verdict: the login answers it through
    # Reply::logonRefused, the plugin manager passes the session's on.
    plugins/auth/*Authenticator.cpp | plugins/auth/RequestAuthentication.cpp | gateway/CimAuthenticator.cpp) return 0 ;;
    # The outcome of a section of a controller document, which the document
    # goes on past and does not answer with.
    plugins/family/common/GX3StorageCounts.cpp) return 0 ;;
    esac
    return 1
}

pluginSource() {
    case "$1" in
    plugins/framework/*) return 1 ;;
    plugins/* | gateway/* | cachefill/* | discovery/* | cim/*) return 0 ;;
    esac
    return 1
}

files=$(
    find . \( -path ./build -o -path ./.git \) -prune -o \
        -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print |
    sed 's|^\./||' |
    grep -v '^plugins/support/'
)
bareChecked=$(printf '%s\n' "$files" | while IFS= read -r file; do
    if pluginSource "$file" && ! barePassed "$file"; then
        printf '%s\n' "$file"
    fi
done)
breaches=$(
    {
        printf '%s\n' "$files" | xargs grep -n -e '\(\.\|->\)[[:space:]]*failure[[:space:]]*(' \
            -e '\(\.\|->\|::\)[[:space:]]*statusObject[[:space:]]*(' /dev/null
        printf '%s\n' "$bareChecked" |
            xargs grep -n 'return[[:space:]]\{1,\}\([A-Za-z_]*::\)*HTTP_\(CLIENT\|SERVER\)_ERROR_[A-Z_]*[[:space:]]*;' /dev/null
    } | sort -t: -k1,1 -k2,2n
)
if [ -n "$breaches" ]; then
    printf '%s\n' "$breaches"
    echo "failures answered outside the catalogue: give each a named function in plugins/support/Reply" >&2
    exit 1
fi
exit 0
