#include "launcher/FCGIWebServerJob.h"

#include "utils/Logger.h"

namespace launcher {

FCGIWebServerJob::FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command)
    : m_handler(handler), m_command(command)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "launcher::FCGIWebServerJob::FCGIWebServerJob");
    utils::formatted_log_t(DEBUG, "creating a job");
}

FCGIWebServerJob::~FCGIWebServerJob()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "launcher::FCGIWebServerJob::~FCGIWebServerJob");
    utils::formatted_log_t(DEBUG, "deleting the job");
    // Finishes the FastCGI request (without an answer if none was sent) and frees it.
    delete m_command;
}

void FCGIWebServerJob::execute()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "launcher::FCGIWebServerJob::execute");
    m_handler->process(m_command);
    m_command->sendResponse();
}

} // namespace launcher
