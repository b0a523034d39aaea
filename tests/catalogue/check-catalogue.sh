#!/bin/sh
# Every failure is answered through a named function of the answer catalogue
# (plugins/support/Reply), which fixes its own HTTP status, code and text.
# Outside plugins/support (and the catalogue's own tests) no source
#   - calls a `failure(` member, the form that takes them from the caller;
#   - builds a status element with Reply::statusObject(code, text);
#   - refuses a logon with a code or a text of its own
#     (`logonRefused(status, 5, "text")`): it passes on the logon service's;
# and no answering source (plugins/, the request core launcher/ and
# plugins/framework/ included, gateway/, cachefill/, discovery/, cim/)
#   - answers a bare failure status (HTTP_CLIENT_ERROR_..., HTTP_SERVER_ERROR_...;
#     Reply::refusedWithoutBody... name the answers without a status object):
#     a statement, read whole over its lines with comments and strings left
#     out (tests/layers/code-only.awk), that hands one on by
#       - returning it (`return HTTP::HTTP_CLIENT_ERROR_...;`, over two lines too),
#       - assigning it (`status = ...;`, `Status s = ...;`),
#       - brace-initialising with it (`Status s{...}`, `return {..., body}`),
#       - choosing it in a ternary (`ok ? ... : HTTP::HTTP_...`),
#       - setting it on the command (`setResponseStatus(HTTP::HTTP_...)`),
#       - handing it to a call (`reply.passedOnWithoutBody(HTTP::HTTP_...)`);
#     a comparison (`status == HTTP::HTTP_...`, in a call's parentheses
#     too) and a case label are no answer;
#   - throws a status exception (utils::StatusException, PluginException,
#     InputException) for the request core to answer with its code and text:
#     every source returns its failures through the catalogue, none passed.
# Prints each breach under the given source root (build folders left out) as
# file:line:text and fails when there is one.
set -u
root=${1:?usage: check-catalogue.sh <source root>}
codeOnly=$(cd "$(dirname "$0")/../layers" && pwd)/code-only.awk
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
    # The session manager's verdicts on a session (410 gone or expired, 401 no
    # such session to delete), which the session check passes on.
    launcher/SessionManager.cpp) return 0 ;;
    # The statuses this server answers with, which a managed server's status
    # is compared against before its answer is passed on.
    gateway/PassedOnAnswer.cpp) return 0 ;;
    esac
    return 1
}

answerSource() {
    case "$1" in
    plugins/* | launcher/* | gateway/* | cachefill/* | discovery/* | cim/*) return 0 ;;
    esac
    return 1
}

# Statements whose bare failure status the check passes, as file|statement
# (its words one space apart), each with its reason.
#   The gateway's renewal of a local session keeps the request core's own 410
#   (answered already) when it cannot renew the session.
#   An in-process array scan's answer starts as the request core starts each
#   command's, at 400, which what escapes the scan replaces with its own.
passedStatements='gateway/GatewayManager.cpp|const Status gone = http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE
plugins/model/DriveGroupReads.cpp|ArrayHelperAnswer answer{ http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, nullptr'

# The bare failure statuses that a statement answers with, one line per
# statement as file:line:statement (its first line).
# The failures a statement answers by hand, one line per statement as
# file:line:statement (its first line) (shape). Each input line is
# "<rules> <file>": "any" looks for the catalogue's own forms called with
# the caller's values, "bare" for bare failure statuses, "thrown" for status
# exceptions thrown to answer.
byHand='
function shapeOf(before, after, opened) {
    if (after ~ /^[ \t]*([=!]=|[<>])/) return ""
    sub(/[ \t]+$/, "", before)
    if (before ~ /(^|[^A-Za-z_0-9])return[ \t(]*$/) return "returned"
    if (before ~ /[?]$/ || before ~ /[^:]:$/) return "chosen in a ternary"
    if (before ~ /=$/ && before !~ /[=!<>]=$/) return "assigned"
    if (before ~ /setResponseStatus[ \t]*\($/) return "set on the command"
    if (before ~ /(^|[^A-Za-z_0-9])case$/) return ""
    if (before ~ /(^|[^A-Za-z_0-9])(if|while|switch|for)[ \t]*\($/) return ""
    if (before ~ /[(,]$/) return "handed on"
    if (before == "" && opened ~ /([A-Za-z_0-9>]|=|[(,])$/ && opened !~ /(^|[^A-Za-z_0-9])(else|do|try|namespace[ \t]+[A-Za-z_0-9]*)$/)
        return "brace-initialised"
    return ""
}
function report(file, line, statement, shape) {
    gsub(/[ \t]+/, " ", statement); sub(/^ /, "", statement); sub(/ $/, "", statement)
    if ((file "|" statement) in passed) return
    print file ":" line ":" statement " (" shape ")"
}
function judge(file, line, statement, opened,    rest, before, shape) {
    rest = statement
    while (match(rest, /([A-Za-z_][A-Za-z_0-9]*[ \t]*::[ \t]*)*HTTP_(CLIENT|SERVER)_ERROR_[A-Z_]+/)) {
        before = before substr(rest, 1, RSTART - 1)
        rest = substr(rest, RSTART + RLENGTH)
        shape = shapeOf(before, rest, opened)
        if (shape == "brace-initialised") statement = opened "{" statement
        if (shape != "") { report(file, line, statement, shape); return }
        before = before "HTTP_"
    }
}
BEGIN { n = split(passedList, entries, "\n"); for (i = 1; i <= n; i++) passed[entries[i]] = 1 }
function add(number, piece) {
    if (piece !~ /[^ \t]/) return
    if (start == 0) start = number
    statement = statement " " piece
}
function flush(file, boundary) {
    if (bare && statement ~ /HTTP_(CLIENT|SERVER)_ERROR_/) judge(file, start, statement, opened)
    if (thrown && statement ~ /(^|[^A-Za-z_0-9])throw[ \t]+([A-Za-z_][A-Za-z_0-9]*[ \t]*::[ \t]*)*(Status|Plugin|Input)Exception[ \t]*([({]|$)/)
        report(file, start, statement, "thrown to answer")
    if (statement ~ /(\.|->)[ \t]*logonRefused[ \t]*\(/ &&
        (statement ~ /logonRefused[ \t]*\(.*""/ || statement ~ /logonRefused[ \t]*\([^,]*,[ \t]*-?[0-9]/))
        report(file, start, statement, "a logon refusal with the caller\047s code or text")
    opened = boundary == "{" ? statement : ""
    sub(/^[ \t]+/, "", opened); sub(/[ \t]+$/, "", opened)
    statement = ""; start = 0
}
{
    bare = $1 ~ /bare/; thrown = $1 ~ /thrown/; file = $2; number = 0; statement = ""; start = 0; opened = ""
    codeStart()
    while ((getline text < file) > 0) {
        number++
        text = codeOf(text)
        if (text ~ /^[ \t]*#/) continue
        while (match(text, /[;{}]/)) {
            at = RSTART
            add(number, substr(text, 1, at - 1))
            flush(file, substr(text, at, 1))
            text = substr(text, at + 1)
        }
        add(number, text)
    }
    close(file)
}'

files=$(
    find . \( -path ./build -o -path ./.git \) -prune -o \
        -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print |
    sed 's|^\./||' |
    grep -v -e '^plugins/support/' -e '^tests/plugins/support/Reply'
)
program=$(mktemp)
trap 'rm -f "$program"' EXIT
printf '%s\n' "$byHand" >"$program"
breaches=$(
    {
        printf '%s\n' "$files" | xargs grep -n -e '\(\.\|->\)[[:space:]]*failure[[:space:]]*(' \
            -e '\(\.\|->\|::\)[[:space:]]*statusObject[[:space:]]*(' /dev/null
        printf '%s\n' "$files" | while IFS= read -r file; do
            rules=any
            if answerSource "$file"; then
                barePassed "$file" || rules=$rules,bare
                rules=$rules,thrown
            fi
            printf '%s %s\n' "$rules" "$file"
        done | awk -v passedList="$passedStatements" -f "$codeOnly" -f "$program"
    } | sort -t: -k1,1 -k2,2n | awk -F: '!(($1 FS $2) in seen) { seen[$1 FS $2] = 1; print }'
)
if [ -n "$breaches" ]; then
    printf '%s\n' "$breaches"
    echo "failures answered outside the catalogue: give each a named function in plugins/support/Reply" >&2
    exit 1
fi
exit 0
