#pragma once

// One accepted request on its way through the pool: the handler processes
// the command, then the command sends its answer. The job owns the command.
//
// A job made from the FastCGI request itself turns the request into its
// command on the job's own thread (reading the parameters, cookies and body
// and parsing the JSON), so that the accepting thread only accepts. A request
// that cannot become a command is answered 400 with "{}".

#include "http/HTTPCommand.h"
#include "launcher/HTTPCommandHandler.h"
#include "utils/ThreadPool.h"

#include "hubrex_export.h"

#include <string>

struct FCGX_Request;

namespace launcher {

class HUBREX_EXPORT FCGIWebServerJob : public utils::ThreadPoolJob {
public:
    FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command);
    // Owns the request (allocated with new) until its command owns it.
    FCGIWebServerJob(http::HTTPCommandHandler* handler, FCGX_Request* request, std::string uriPrefix);
    ~FCGIWebServerJob() override;
    FCGIWebServerJob(const FCGIWebServerJob&) = delete;
    FCGIWebServerJob& operator=(const FCGIWebServerJob&) = delete;

    void execute() override;

    // Answers a request that never became a command, so that the front web
    // server sees a status rather than a dropped connection; frees it.
    static void rejectRequest(FCGX_Request* request);

private:
    http::HTTPCommandHandler* m_handler;
    http::HTTPCommand* m_command;
    FCGX_Request* m_request;
    std::string m_uriPrefix;
};

} // namespace launcher
