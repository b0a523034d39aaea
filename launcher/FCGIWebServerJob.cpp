#include "launcher/FCGIWebServerJob.h"

#include "http/FCGIHTTPCommand.h"
#include "http/LogMask.h"
#include "launcher/FirmwareUploadStep.h"
#include "launcher/FrontRequestCheck.h"
#include "launcher/Hubrex.h"
#include "launcher/KeptConnections.h"
#include "plugins/support/Reply.h"
#include "utils/Logger.h"

#include <fcgiapp.h>

#include <exception>
#include <memory>
#include <utility>

namespace launcher {

namespace {

// Answers a request that never became a command, so that the front web
// server sees a status rather than a dropped connection.
void answerRejected(FCGX_Request* request)
{
    FCGX_PutS("Status:400\r\nContent-Type:application/json\r\n\r\n{}", request->out);
    FCGX_Finish_r(request);
}

} // namespace

FCGIWebServerJob::FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command)
    : m_handler(handler), m_command(command), m_ownCommand(nullptr), m_request(nullptr), m_kept(nullptr),
      m_arrival(Arrival::Accepted), m_parked(nullptr)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "creating a job");
}

FCGIWebServerJob::FCGIWebServerJob(http::HTTPCommandHandler* handler, FCGX_Request* request,
                                   std::string uriPrefix, KeptConnections* kept, Arrival arrival,
                                   ParkedRequests* parked)
    : m_handler(handler), m_command(nullptr), m_ownCommand(nullptr), m_request(request),
      m_uriPrefix(std::move(uriPrefix)), m_kept(kept), m_arrival(arrival), m_parked(parked)
{
    LOG_FUNCTION_ENTRY();
    utils::formatted_log_t(utils::DEBUG, "creating a job");
}

FCGIWebServerJob::FCGIWebServerJob(FCGIWebServerJob& parking)
    : m_handler(parking.m_handler), m_command(parking.m_command), m_ownCommand(parking.m_ownCommand),
      m_request(nullptr), m_uriPrefix(parking.m_uriPrefix), m_kept(parking.m_kept),
      m_arrival(Arrival::Accepted), m_parked(parking.m_parked)
{
    parking.m_command = nullptr;
    parking.m_ownCommand = nullptr;
    parking.m_kept = nullptr;
}

FCGIWebServerJob::~FCGIWebServerJob()
{
    utils::logQuietly(utils::FUNCTION_ENTRY, "launcher::FCGIWebServerJob::~FCGIWebServerJob");
    utils::logQuietly(utils::DEBUG, "deleting the job");
    if (m_arrival == Arrival::Unread && m_request != nullptr && m_kept != nullptr) {
        m_kept->readDone(m_request);
    }
    // Finishes the FastCGI request (without an answer if none was sent) and frees it.
    FCGX_Request* finished = m_ownCommand != nullptr ? m_ownCommand->releaseRequest() : nullptr;
    delete m_command;
    if (m_request != nullptr) {
        FCGX_Finish_r(m_request);
        finished = m_request;
    }
    releaseRecord(finished);
}

void FCGIWebServerJob::releaseRecord(FCGX_Request* request)
{
    if (m_kept != nullptr) {
        m_kept->giveBack(request);
    } else {
        KeptConnections::free(request);
    }
}

bool FCGIWebServerJob::readCommand()
{
    // The read of an unread request ends (in time or not) before the record
    // can be freed.
    KeptConnections* reading = nullptr;
    if (m_arrival == Arrival::Unread && m_kept != nullptr) {
        m_arrival = Arrival::Accepted;
        if (!m_kept->readNext(m_request)) {
            // The connection has ended; its record is freed.
            m_request = nullptr;
            return false;
        }
        reading = m_kept;
    }
    try {
        m_ownCommand = http::FCGIHTTPCommand::create(m_request, m_uriPrefix);
        m_command = m_ownCommand;
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "rejecting FCGI request: %1%") % error.what();
    }
    if (reading != nullptr) {
        reading->readDone(m_request);
    }
    FCGX_Request* request = m_request;
    m_request = nullptr;
    if (m_command != nullptr && FCGX_GetError(request->in) != 0) {
        // The body's stream broke off: the request is not run on a part of
        // its body.
        utils::formatted_log_t(utils::WARNING, "a FastCGI request's body did not arrive whole; not run");
        return false;
    }
    if (m_command == nullptr) {
        answerRejected(request);
        releaseRecord(request);
        return false;
    }
    return true;
}

void FCGIWebServerJob::refuse()
{
    if (m_command == nullptr && !readCommand()) {
        return;
    }
    utils::formatted_log_t(utils::WARNING, "every request thread is busy: %1% answered busy") %
        http::maskSessionIds(m_command->getRequestURI());
    m_command->setResponseStatus(plugins::support::Reply(m_command->getResponseBody()).serverBusy());
    m_command->sendResponse();
}

bool FCGIWebServerJob::parkCommand()
{
    http::RequestParking::Parked parked = m_command->takeParking();
    if (m_parked == nullptr || !parked.resume) {
        return false;
    }
    std::unique_ptr<FCGIWebServerJob> kept(new FCGIWebServerJob(*this));
    m_parked->park(std::move(kept), std::move(parked));
    return true;
}

void FCGIWebServerJob::answer()
{
    try {
        m_command->sendResponse();
        return;
    } catch (...) {
    }
    answerFailed();
}

void FCGIWebServerJob::answerFailed()
{
    m_command->sendFailureAnswer();
    utils::logQuietly(utils::ERROR, "a request was answered 500: its answer could not be built");
}

void FCGIWebServerJob::execute()
{
    LOG_FUNCTION_ENTRY();
    if (m_command == nullptr && !readCommand()) {
        return;
    }
    // A request from the front web server that a page of another site could
    // have sent is answered before any work (FrontRequestCheck.h). The
    // handler's own failures are answered by the request core; what still
    // escapes (memory exhausted while answering) gets the ready-made answer.
    try {
        if (m_ownCommand == nullptr || !front::refuseRequest(*Hubrex::get_instance(), *m_ownCommand)) {
            if (m_ownCommand != nullptr) {
                // A firmware upload reaches its handler as the fields naming the stored file.
                FirmwareUploadStep::apply(*Hubrex::get_instance(), *m_ownCommand);
            }
            if (m_parked != nullptr && m_ownCommand != nullptr) {
                m_ownCommand->allowParking();
            }
            m_handler->process(m_command);
            if (m_command->isParked() && parkCommand()) {
                return;
            }
        }
    } catch (...) {
        answerFailed();
        return;
    }
    answer();
}

} // namespace launcher
