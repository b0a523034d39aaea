#pragma once

// Runs a creation's steps, answering on `reply` what they let escape: a
// PluginException as the creation aborted, any other std::exception 408
// without a body, each logged; the rest is the request core's to answer.
//
//     return model::answerCreationFailures(reply, [&] { return create(...); });

#include "plugins/support/Reply.h"

#include "utils/Exceptions.h"
#include "utils/Logger.h"

#include <exception>
#include <string>

namespace plugins {
namespace model {

template <class Steps> support::Reply::Status answerCreationFailures(support::Reply& reply, Steps&& steps)
{
    try {
        return steps();
    } catch (utils::PluginException& error) {
        const std::string text = error.what();
        utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % text;
        return reply.creationAborted(error);
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "Error:  %1% ") % error.what();
        return reply.refusedWithoutBodyTimeout();
    }
}

} // namespace model
} // namespace plugins
