#pragma once

// The one catalogue of failure answers: each function sets the HTTP status
// and the response's "status" object together, so no handler spells a code
// and a text by hand:
//
//     {"status": [{"code": 2, "description": "Invalid Input"}]}

#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace support {

// Replaces the body's "status" member by one status object.
HUBREX_EXPORT void setStatusObject(json::Object& body, std::uint64_t code, const std::string& description);

// The status and the status object on the command's response.
HUBREX_EXPORT void answerStatus(http::HTTPCommand& command, http::HTTPCommand::HTTPStatus_ status,
                                std::uint64_t code, const std::string& description);

// 400 {"code": 2, "description": "Invalid Input"}: a request body that is not valid input.
HUBREX_EXPORT void answerInvalidInput(http::HTTPCommand& command);
// 413 {"code": 2, ...}: a request body above the size the server reads.
HUBREX_EXPORT void answerBodyTooLarge(http::HTTPCommand& command);

} // namespace support
} // namespace plugins
