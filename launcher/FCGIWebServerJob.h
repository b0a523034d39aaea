#pragma once

// One accepted request on its way through the pool: the handler processes
// the command, then the command sends its answer. The job owns the command.
//
// A job made from the FastCGI request itself turns the request into its
// command on the job's own thread (reading the parameters, cookies and body
// and parsing the JSON; a kept connection's next request is read there
// first), so that the accepting thread only accepts. A request
// that cannot become a command is answered 400 with "{}". Such a command then
// passes the front's check (FrontRequestCheck.h) and the upload step
// (FirmwareUploadStep.h) before the handler sees it.

#include "http/HTTPCommand.h"
#include "launcher/HTTPCommandHandler.h"
#include "utils/ThreadPool.h"

#include "hubrex_export.h"

#include <string>

struct FCGX_Request;

namespace http {
class FCGIHTTPCommand;
}

namespace launcher {

class KeptConnections;

class HUBREX_EXPORT FCGIWebServerJob : public utils::ThreadPoolJob {
public:
    // How the request record reached the job: accepted (its request read),
    // or handed over by the kept connections with the request still to read.
    enum class Arrival { Accepted, OnKeptConnection };

    FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command);
    // Owns the request (allocated with new). When its connection stays open
    // after the answer, the finished record goes back to `kept` (if given).
    FCGIWebServerJob(http::HTTPCommandHandler* handler, FCGX_Request* request, std::string uriPrefix,
                     KeptConnections* kept = nullptr, Arrival arrival = Arrival::Accepted);
    ~FCGIWebServerJob() override;
    FCGIWebServerJob(const FCGIWebServerJob&) = delete;
    FCGIWebServerJob& operator=(const FCGIWebServerJob&) = delete;

    void execute() override;
    // For a job the pool does not run: the request is read as for execute
    // and answered 503 (Reply::serverBusy) at once.
    void refuse() override;

private:
    // Reads the request into the command unless the job has one; false
    // when there is none (the connection ended, or the request was answered
    // 400 as no command).
    bool takeCommand();
    // The finished record goes back to the kept connections or is freed.
    void releaseRecord(FCGX_Request* request);

    http::HTTPCommandHandler* m_handler;
    http::HTTPCommand* m_command;
    // The command made here from m_request; it owns the request record.
    http::FCGIHTTPCommand* m_ownCommand;
    FCGX_Request* m_request;
    std::string m_uriPrefix;
    KeptConnections* m_kept;
    Arrival m_arrival;
};

} // namespace launcher
