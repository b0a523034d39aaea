#include "launcher/RESTHTTPCommandHandler.h"

#include "http/LogMask.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/GatewayEntry.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

#include <cstdint>
#include <exception>

namespace http {
HTTPCommandHandler::~HTTPCommandHandler() = default;
}

namespace launcher {

namespace {
const std::uint16_t GATEWAY_INSTALLATION = 0;
} // namespace

RESTHTTPCommandHandler::RESTHTTPCommandHandler()
{
    LOG_FUNCTION_ENTRY();
    try {
        Hubrex::get_instance()->startup();
    } catch (...) {
        // Stop what did start (threads of started plugins end before their
        // libraries go), then let the failure end the web front's start.
        utils::formatted_log_t(utils::CRITICAL, "plugin start-up failed; stopping the plugins that started");
        shutdown();
        throw;
    }
}

RESTHTTPCommandHandler::~RESTHTTPCommandHandler()
{
    LOG_FUNCTION_ENTRY();
    shutdown();
}

void RESTHTTPCommandHandler::wakeWaitingRequests()
{
    LOG_FUNCTION_ENTRY();
    Hubrex::get_instance()->wakeWaitingRequests();
}

void RESTHTTPCommandHandler::shutdown()
{
    LOG_FUNCTION_ENTRY();
    Hubrex::get_instance()->shutdown();
}

void RESTHTTPCommandHandler::process(http::HTTPCommand* command)
{
    LOG_FUNCTION_ENTRY();
    try {
        // The dump prints the whole command: build it only when it is written.
        if (utils::formatted_log_t::writes(utils::DEBUG)) {
            utils::formatted_log_t(utils::DEBUG, "%1%") % command->to_string();
        }

        // A body the command could not take never reaches a plugin.
        switch (command->getRequestBodyState()) {
        case http::HTTPCommand::REQUEST_BODY_INVALID:
            command->setResponseStatus(plugins::support::Reply(command->getResponseBody()).invalidInput());
            return;
        case http::HTTPCommand::REQUEST_BODY_TOO_LARGE:
            command->setResponseStatus(plugins::support::Reply(command->getResponseBody()).bodyTooLarge());
            return;
        default:
            break;
        }

        http::HTTPCommand::HTTPStatus_ status;
        if (static_cast<std::uint16_t>(Preferences::get_instance()->getInstallationType()) !=
            GATEWAY_INSTALLATION) {
            status = Hubrex::get_instance()->execute(command);
        } else {
            plugins::GatewayEntry* gateway = Hubrex::get_instance()->getGatewayManagerInstance();
            if (gateway == nullptr) {
                // A gateway install whose gateway library is not loaded.
                utils::formatted_log_t(utils::ERROR, "no gateway library to route HTTP command='%1%'") %
                    http::maskSessionIds(command->getRequestURI());
                status = plugins::support::Reply(command->getResponseBody()).gatewayError();
            } else {
                status = gateway->execute(command);
            }
        }
        if (status != http::HTTPCommand::HTTP_SUCCESS_OK) {
            command->setResponseStatus(status);
        }
    } catch (const std::exception& error) {
        // Not the request's answer: the job answers it with its ready-made 500.
        utils::formatted_log_t(utils::ERROR, "error while processing HTTP command='%1%' error:%2%") %
            http::maskSessionIds(command->getRequestURI()) % error.what();
        throw;
    }
}

} // namespace launcher
