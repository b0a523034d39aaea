#pragma once

// One element of a gathered answer, answered by another handler's work run
// in process with a response of its own (an operations list running each
// operation's GET handler, a server's health running each controller's).
// Such work leaves its exceptions to the request core, which turns a
// PluginException or InputException that leaves a handler into the whole
// request's answer; answerElement gives that answer to the element alone, so
// that the gathering goes on:
//
//     json::Object answer;
//     if (support::answerElement(answer, [&] { return describe(params, call, answer); }) ==
//         http::HTTPCommand::HTTP_SUCCESS_OK) { ... }
//
// A PluginException answers 500 and an InputException 400 in `answer`, with
// their status code and message (Reply::exceptionRaised); any other exception leaves.

#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <functional>

namespace plugins {
namespace support {

HUBREX_EXPORT Reply::Status answerElement(json::Object& answer, const std::function<Reply::Status()>& work);

} // namespace support
} // namespace plugins
