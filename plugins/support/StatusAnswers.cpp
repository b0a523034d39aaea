/*
 * Builds failure answers in one JSON shape. The named answers pass their fixed code and text to
 * answerStatus, which has setStatusObject fill a new body and then puts body and HTTP status on
 * the command.
 */
#include "plugins/support/StatusAnswers.h"

#include "common/JsonConstants.h"
#include "json/Array.h"
#include "json/TrivialType.h"
#include "json/UnknownElement.h"

namespace plugins {
namespace support {

namespace {
// Both named answers carry this code, so a client tells them apart by the HTTP status or the text.
const std::uint64_t INVALID_INPUT_CODE = 2;
const char* const INVALID_INPUT_TEXT = "Invalid Input";
const char* const BODY_TOO_LARGE_TEXT = "Request body too large";
} // namespace

void setStatusObject(json::Object& body, std::uint64_t code, const std::string& description)
{
    json::Object status;
    status[constants::JsonConstants::CODE] = json::UInt64(code);
    status[constants::JsonConstants::DESC] = json::String(description);
    // The status member is an array even though it holds a single object.
    json::Array statuses;
    statuses.Insert(status);
    // Assigning replaces an earlier status, while other members of the body stay.
    body[constants::JsonConstants::STATUS] = statuses;
}

void answerStatus(http::HTTPCommand& command, http::HTTPCommand::HTTPStatus_ status, std::uint64_t code,
                  const std::string& description)
{
    json::Object body;
    setStatusObject(body, code, description);
    command.setResponseBody(body);
    command.setResponseStatus(status);
}

void answerInvalidInput(http::HTTPCommand& command)
{
    answerStatus(command, http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, INVALID_INPUT_CODE,
                 INVALID_INPUT_TEXT);
}

void answerBodyTooLarge(http::HTTPCommand& command)
{
    answerStatus(command, http::HTTPCommand::HTTP_CLIENT_ERROR_PAYLOAD_TOO_LARGE, INVALID_INPUT_CODE,
                 BODY_TOO_LARGE_TEXT);
}

} // namespace support
} // namespace plugins
