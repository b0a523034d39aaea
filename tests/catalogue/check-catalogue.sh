#!/bin/sh
# Every failure is answered through a named function of the answer catalogue
# (plugins/support/Reply), which fixes its own HTTP status, code and text.
# Outside plugins/support no source
#   - calls a `failure(` member, the form that takes them from the caller;
#   - builds a status element with Reply::statusObject(code, text);
# and no plugin source (plugins/ but its framework, gateway/, cachefill/,
# discovery/, cim/) answers a bare failure status (HTTP_CLIENT_ERROR_...,
# HTTP_SERVER_ERROR_...), an answer that bypasses the catalogue
# (Reply::refusedWithoutBody... name the answers without a status object): a
# statement, read whole over its lines with comments and strings left out,
# that hands one on by
#   - returning it (`return HTTP::HTTP_CLIENT_ERROR_...;`, over two lines too),
#   - assigning it (`status = ...;`, `Status s = ...;`),
#   - choosing it in a ternary (`ok ? ... : HTTP::HTTP_...`),
#   - setting it on the command (`setResponseStatus(HTTP::HTTP_...)`).
# A comparison (`status == HTTP::HTTP_...`) and a case label are no answer.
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

# Statements whose bare failure status the check passes, as file|statement
# (its words one space apart), each with its reason.
#   The gateway's renewal of a local session keeps the request core's own 410
#   (answered already) when it cannot renew the session.
passedStatements='gateway/GatewayManager.cpp|const Status gone = http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE'

# The bare failure statuses that a statement answers with, one line per
# statement as file:line:statement (its first line).
bareAnswers='
function judge(file, line, statement,    rest, before, shape) {
    rest = statement
    while (match(rest, /([A-Za-z_][A-Za-z_0-9]*[ \t]*::[ \t]*)*HTTP_(CLIENT|SERVER)_ERROR_[A-Z_]+/)) {
        before = substr(rest, 1, RSTART - 1)
        rest = substr(rest, RSTART + RLENGTH)
        sub(/[ \t(]*$/, "", before)
        shape = ""
        if (before ~ /(^|[^A-Za-z_0-9])return$/) shape = "returned"
        else if (before ~ /[?]$/ || before ~ /[^:]:$/) shape = "chosen in a ternary"
        else if (before ~ /=$/ && before !~ /[=!<>]=$/) shape = "assigned"
        else if (before ~ /setResponseStatus$/) shape = "set on the command"
        if (shape != "") {
            gsub(/[ \t]+/, " ", statement); sub(/^ /, "", statement); sub(/ $/, "", statement)
            if ((file "|" statement) in passed) return
            print file ":" line ":" statement " (" shape ")"
            return
        }
    }
}
BEGIN { n = split(passedList, lines, "\n"); for (i = 1; i <= n; i++) passed[lines[i]] = 1 }
function add(file, number, piece) {
    if (piece !~ /[^ \t]/) return
    if (start == 0) start = number
    statement = statement " " piece
}
function flush(file) {
    if (statement ~ /HTTP_(CLIENT|SERVER)_ERROR_/) judge(file, start, statement)
    statement = ""; start = 0
}
{
    file = $0; number = 0; statement = ""; start = 0; inComment = 0
    while ((getline text < file) > 0) {
        number++
        if (text ~ /^[ \t]*#/) continue
        gsub(/\\./, "", text)
        gsub(/"[^"]*"/, "\"\"", text)
        gsub(/\047[^\047]*\047/, "\047\047", text)
        if (inComment) {
            if (!sub(/^.*\*\//, "", text)) continue
            inComment = 0
        }
        gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, " ", text)
        if (sub(/\/\*.*$/, "", text)) inComment = 1
        sub(/\/\/.*$/, "", text)
        while (match(text, /[;{}]/)) {
            boundary = RSTART
            add(file, number, substr(text, 1, boundary - 1))
            flush(file)
            text = substr(text, boundary + 1)
        }
        add(file, number, text)
    }
    close(file)
}'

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
        printf '%s\n' "$bareChecked" | awk -v passedList="$passedStatements" "$bareAnswers"
    } | sort -t: -k1,1 -k2,2n
)
if [ -n "$breaches" ]; then
    printf '%s\n' "$breaches"
    echo "failures answered outside the catalogue: give each a named function in plugins/support/Reply" >&2
    exit 1
fi
exit 0
