#pragma once

// One accepted request on its way through the pool: the handler processes
// the command, then the command sends its answer. The job owns the command.
//
// A job made from the FastCGI request itself turns the request into its
// command on the job's own thread (reading the parameters, cookies and body
// and parsing the JSON; the request of a connection handed over by the
// waiting connections, all of it arrived, is read there first), so
// that the accepting thread only accepts. A request
// that cannot become a command is answered 400 with "{}". Such a command then
// passes the front's check (FrontRequestCheck.h) and the upload step
// (FirmwareUploadStep.h) before the handler sees it.
//
// Given the parked requests, the job lets its command park
// (http/RequestParking.h): a command that the handler parked is not answered
// by the job but handed, with its connection, to the parked requests, as a
// job of its own that they answer later or give back to run again.

#include "http/HTTPCommand.h"
#include "launcher/HTTPCommandHandler.h"
#include "launcher/ParkedRequests.h"
#include "utils/ThreadPool.h"

#include "hubrex_export.h"

#include <string>

struct FCGX_Request;

namespace http {
class FCGIHTTPCommand;
}

namespace launcher {

class KeptConnections;

class HUBREX_EXPORT FCGIWebServerJob : public utils::ThreadPoolJob, public ParkedRequests::Request {
public:
    // How the request record reached the job: its request read, or handed
    // over by the waiting connections (KeptConnections) with the request
    // still to read.
    enum class Arrival { Accepted, Unread };

    FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command);
    // Owns the request (allocated with new). When its connection stays open
    // after the answer, the finished record goes back to `kept` (if given;
    // always for an unread request).
    FCGIWebServerJob(http::HTTPCommandHandler* handler, FCGX_Request* request, std::string uriPrefix,
                     KeptConnections* kept = nullptr, Arrival arrival = Arrival::Accepted,
                     ParkedRequests* parked = nullptr);
    ~FCGIWebServerJob() override;
    FCGIWebServerJob(const FCGIWebServerJob&) = delete;
    FCGIWebServerJob& operator=(const FCGIWebServerJob&) = delete;

    void execute() override;
    // For a job the pool does not run: the request is read as for execute
    // and answered 503 (Reply::serverBusy) at once.
    void refuse() override;
    // A parked job: sends the answer its command holds.
    void answer() override;

private:
    // Takes the other job's command and connection, which then holds none.
    explicit FCGIWebServerJob(FCGIWebServerJob& parking);
    // The ready-made 500 for an answer that could not be built, logged.
    void answerFailed();
    // Hands the parked command to the parked requests; false when it stays
    // here to be answered.
    bool parkCommand();
    // The finished record goes back to the kept connections or is freed.
    void releaseRecord(FCGX_Request* request);
    // Reads the request of an unread record and makes the command; false
    // when the job is over (the record gone, or answered 400).
    bool readCommand();

    http::HTTPCommandHandler* m_handler;
    http::HTTPCommand* m_command;
    // The command made here from m_request; it owns the request record.
    http::FCGIHTTPCommand* m_ownCommand;
    FCGX_Request* m_request;
    std::string m_uriPrefix;
    KeptConnections* m_kept;
    Arrival m_arrival;
    ParkedRequests* m_parked;
};

} // namespace launcher
