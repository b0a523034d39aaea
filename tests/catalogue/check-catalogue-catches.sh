#!/bin/sh
# The catalogue check itself: on a small tree it reports every failure
# answered by hand and accepts the catalogue's own code and named answers.
set -u
check=${1:?usage: check-catalogue-catches.sh <check-catalogue.sh>}
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT

put() { mkdir -p "$tree/$(dirname "$1")" && printf '%s\n' "$2" >>"$tree/$1"; }

# Allowed: the catalogue itself, named answers, other uses of the word.
put plugins/support/Reply.cpp 'Reply::Status Reply::failure(Status httpStatus) { return failure(httpStatus, 1, "failure"); }'
put plugins/support/Helper.cpp '    return reply.failure(HTTP::HTTP_SERVER_ERROR_INTERNAL);'
put plugins/controller/Good.cpp '    return reply.internalFailure();'
put plugins/controller/Good.cpp '    return reply.childRequestFailed();'
put plugins/controller/Good.cpp '    const bool failure = reply.failed();'
put build/test/Generated.cpp '    return reply.failure(status);'
put plugins/support/Reply.cpp '    return statusObject(SUCCESS_CODE, JsonConstants::SUCCESS);'
put plugins/support/PathValues.cpp '        return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;'
put plugins/framework/BasePlugin.cpp '        return reply.refusedWithoutBodyNotFound();'
put launcher/HubrexDispatch.cpp '        return refusal.refusedWithoutBodyMethodNotAllowed();'
put launcher/HubrexDispatch.cpp '            http::HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED;'
put launcher/SessionManager.cpp '        return http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;'
put plugins/auth/AuthenticationLogin.cpp '        return reply.logonRefused(checked, errorCode, errorText);'
put gateway/RemoteForwarding.cpp '        m_command.setResponseStatus(reply.passedOnWithoutBody(verdict));'
put plugins/controller/Good.cpp '    if (expectOne(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND == status)) {'
put plugins/controller/Good.cpp '    const bool known = std::find(own.begin(), own.end(), status) != own.end();'
put plugins/controller/Good.cpp '        throw;'
put plugins/controller/Good.cpp '        throw std::logic_error("unreachable");'
put plugins/controller/Good.cpp '    log("throw utils::InputException(text)");'
put plugins/controller/Good.cpp '    } else {'
put plugins/controller/Good.cpp '    Status status{reply.status()};'
put plugins/auth/HostAuthenticator.cpp '        return http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST;'
put plugins/controller/Good.cpp '    return reply.refusedWithoutBodyNotFound();'
put plugins/controller/Good.cpp '    if (status == HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE) {'
put plugins/controller/Good.cpp '    return http::HTTPCommand::HTTP_SUCCESS_OK;'
put plugins/controller/Good.cpp '    json::Object status = reply.loginKindOffered();'
put tests/plugins/FakeHandler.cpp '        return HTTP::HTTP_CLIENT_ERROR_NOT_FOUND;'
put plugins/controller/Good.cpp '    const bool gone = status == HTTP::HTTP_CLIENT_ERROR_RESOURCE_GONE;'
put plugins/controller/Good.cpp '    if (status != HTTP::HTTP_CLIENT_ERROR_NOT_FOUND &&'
put plugins/controller/Good.cpp '        status <= HTTP::HTTP_SERVER_ERROR_INTERNAL) {'
put plugins/controller/Good.cpp '    switch (status) {'
put plugins/controller/Good.cpp '    case HTTP::HTTP_CLIENT_ERROR_NOT_FOUND:'
put plugins/controller/Good.cpp '    // return HTTP::HTTP_CLIENT_ERROR_NOT_FOUND;'
put plugins/controller/Good.cpp '    /* status = HTTP::HTTP_CLIENT_ERROR_NOT_FOUND; */'
put plugins/controller/Good.cpp '    /* an older form: return'
put plugins/controller/Good.cpp '       HTTP::HTTP_CLIENT_ERROR_NOT_FOUND; */'
put plugins/controller/Good.cpp '    log("status = HTTP_CLIENT_ERROR_NOT_FOUND;");'
put plugins/controller/Good.cpp '    command->setResponseStatus(reply.refusedWithoutBodyUnauthorized());'
put gateway/GatewayManager.cpp '    const Status gone ='
put gateway/GatewayManager.cpp '        http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;'
# Breaches: the first line of each is reported.
put plugins/logicaldrive/Bad.cpp '    return reply.failure(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND, 12, JC::FAILURE);'
put gateway/Bad.cpp '    const Status status = plugins::support::Reply(command->getResponseBody())'
put gateway/Bad.cpp '                              .failure(http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL);'
put launcher/Bad.h '    return reply->failure(error);'
put plugins/family/bk/Bad.cpp '        status = reply . failure (error);'
put tests/plugins/Bad.cpp '    reply.failure(HTTPCommand::HTTP_SUCCESS_OK);'
put plugins/auth/Bad.cpp '        status = support::Reply::statusObject(support::Reply::codeOf("69637"), "failure");'
put gateway/BadReturn.cpp '    return http::HTTPCommand::HTTP_CLIENT_ERROR_UNAUTHORIZED;'
put plugins/family/bk/BadReturn.cpp '            return HTTP::HTTP_SERVER_ERROR_INTERNAL ;'
put plugins/model/BadReturn.cpp '        return HTTP_CLIENT_ERROR_BAD_REQUEST;'
# A bare failure status assigned, chosen in a ternary, returned over two
# lines or set on the command: the statement's first line is reported.
put plugins/controller/Assigned.cpp '        status = HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED;'
put plugins/controller/Initialised.cpp 'const Status gone = http::HTTPCommand::HTTP_CLIENT_ERROR_RESOURCE_GONE;'
put plugins/controller/Ternary.cpp '    return found ? reply.success()'
put plugins/controller/Ternary.cpp '                 : HTTP::HTTP_CLIENT_ERROR_NOT_FOUND;'
put plugins/controller/TernaryArgument.cpp '    answer(found ? HTTP::HTTP_SUCCESS_OK : HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);'
put plugins/controller/TwoLines.cpp '    return'
put plugins/controller/TwoLines.cpp '        http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL;'
put gateway/SetStatus.cpp '    command->setResponseStatus('
put gateway/SetStatus.cpp '        http::HTTPCommand::HTTP_CLIENT_ERROR_FORBIDDEN);'
# The request core answers through the catalogue too.
put launcher/Dispatch.cpp '        return http::HTTPCommand::HTTP_CLIENT_ERROR_METHOD_NOT_ALLOWED;'
put plugins/framework/Routed.cpp '        return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;'
# A bare status handed on to a call, the catalogue's pass-on among them.
put plugins/controller/PassedOn.cpp '    return reply.passedOnWithoutBody(HTTP::HTTP_CLIENT_ERROR_NOT_FOUND);'
put plugins/controller/Handed.cpp '    command->setResponseStatus(std::max(status,'
put plugins/controller/Handed.cpp '                                        HTTP::HTTP_SERVER_ERROR_INTERNAL));'
# A logon refusal whose status, code or text the caller picks.
put plugins/auth/LogonStatus.cpp '    return reply.logonRefused(HTTP::HTTP_CLIENT_ERROR_UNAUTHORIZED, errorCode, errorText);'
put plugins/auth/LogonCode.cpp '    return reply.logonRefused(checked, 5, errorText);'
put plugins/auth/LogonText.cpp '    return reply.logonRefused(checked, errorCode,'
put plugins/auth/LogonText.cpp '                              "Logon failure");'
# A brace-initialised status.
put plugins/controller/Braced.cpp '    Status status{HTTP::HTTP_CLIENT_ERROR_NOT_FOUND};'
put plugins/model/BracedAnswer.cpp '    return {http::HTTPCommand::HTTP_SERVER_ERROR_INTERNAL, nullptr};'
put gateway/BracedMember.h '    Status m_status = {HTTP::HTTP_CLIENT_ERROR_BAD_REQUEST};'
# A status exception thrown to answer with its own code and text.
put plugins/logicaldrive/Throws.cpp '        throw utils::InputException(__FILE__, __LINE__, "Invalid Input");'
put launcher/Throws.cpp '    throw utils::PluginException(__FILE__, __LINE__, "failed", 1);'
put plugins/family/bk/Throws.cpp '    throw StatusException{__FILE__, __LINE__, "failed", 1};'
# No source is passed for its throws, the ones that once were among them.
put plugins/logicaldrive/VirtualDrivePropertyChanges.cpp '        throw utils::InputException(__FILE__, __LINE__, INVALID_INPUT);'
put plugins/model/FreeHoleTarget.cpp '    throw utils::InputException("LogicalDrivesPlugin.cpp", __LINE__, "invalid Array id ");'

output=$(sh "$check" "$tree" 2>/dev/null)
status=$?
failed=0
if [ "$status" -eq 0 ]; then
    echo "the check passed a tree with failures answered by hand"
    failed=1
fi
for breach in plugins/logicaldrive/Bad.cpp:1: gateway/Bad.cpp:2: launcher/Bad.h:1: plugins/family/bk/Bad.cpp:1: \
    tests/plugins/Bad.cpp:1: plugins/auth/Bad.cpp:1: gateway/BadReturn.cpp:1: plugins/family/bk/BadReturn.cpp:1: \
    plugins/model/BadReturn.cpp:1: plugins/controller/Assigned.cpp:1: plugins/controller/Initialised.cpp:1: \
    plugins/controller/Ternary.cpp:1: plugins/controller/TernaryArgument.cpp:1: plugins/controller/TwoLines.cpp:1: \
    gateway/SetStatus.cpp:1: launcher/Dispatch.cpp:1: plugins/framework/Routed.cpp:1: \
    plugins/controller/PassedOn.cpp:1: plugins/controller/Handed.cpp:1: plugins/auth/LogonStatus.cpp:1: \
    plugins/auth/LogonCode.cpp:1: plugins/auth/LogonText.cpp:1: plugins/controller/Braced.cpp:1: \
    plugins/model/BracedAnswer.cpp:1: gateway/BracedMember.h:1: plugins/logicaldrive/Throws.cpp:1: \
    launcher/Throws.cpp:1: plugins/family/bk/Throws.cpp:1: plugins/logicaldrive/VirtualDrivePropertyChanges.cpp:1: \
    plugins/model/FreeHoleTarget.cpp:1:; do
    if ! printf '%s\n' "$output" | grep -q "^$breach"; then
        echo "not reported: $breach"
        failed=1
    fi
done
for allowed in plugins/support/ plugins/framework/BasePlugin.cpp launcher/HubrexDispatch.cpp \
    launcher/SessionManager.cpp plugins/auth/HostAuthenticator.cpp plugins/auth/AuthenticationLogin.cpp \
    gateway/RemoteForwarding.cpp plugins/controller/Good.cpp \
    gateway/GatewayManager.cpp tests/plugins/FakeHandler.cpp build/; do
    if printf '%s\n' "$output" | grep -q "^$allowed"; then
        echo "reported although allowed: $allowed"
        failed=1
    fi
done
if [ "$(printf '%s\n' "$output" | grep -c .)" -ne 31 ]; then
    echo "expected 31 reported lines, got:"
    printf '%s\n' "$output"
    failed=1
fi
[ "$failed" -eq 0 ] && echo "the catalogue check reports every failure answered by hand"
exit "$failed"
