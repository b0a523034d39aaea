#include "launcher/FCGIWebServerJob.h"

#include "http/FCGIHTTPCommand.h"
#include "utils/Logger.h"

#include <fcgiapp.h>

#include <exception>
#include <utility>

namespace launcher {

FCGIWebServerJob::FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command)
    : m_handler(handler), m_command(command), m_request(nullptr)
{
    utils::formatted_log_t(FUNCTION_ENTRY, "launcher::FCGIWebServerJob::FCGIWebServerJob");
    utils::formatted_log_t(DEBUG, "creating a job");
}

FCGIWebServerJob::FCGIWebServerJob(http::HTTPCommandHandler* handler, FCGX_Request* request,
                                   std::string uriPrefix)
    : m_handler(handler), m_command(nullptr), m_request(request), m_uriPrefix(std::move(uriPrefix))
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
    if (m_request != nullptr) {
        FCGX_Finish_r(m_request);
        delete m_request;
    }
}

void FCGIWebServerJob::rejectRequest(FCGX_Request* request)
{
    FCGX_PutS("Status:400\r\nContent-Type:application/json\r\n\r\n{}", request->out);
    FCGX_Finish_r(request);
    delete request;
}

void FCGIWebServerJob::execute()
{
    utils::formatted_log_t(FUNCTION_ENTRY, "launcher::FCGIWebServerJob::execute");
    if (m_command == nullptr) {
        try {
            m_command = http::FCGIHTTPCommand::create(m_request, m_uriPrefix);
            m_request = nullptr;
        } catch (const std::exception& error) {
            utils::formatted_log_t(ERROR, "rejecting FCGI request: %1%") % error.what();
            FCGX_Request* request = m_request;
            m_request = nullptr;
            rejectRequest(request);
            return;
        }
    }
    m_handler->process(m_command);
    m_command->sendResponse();
}

} // namespace launcher
