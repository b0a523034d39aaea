#include "http/FastCGIEndpoint.h"

#include "support/TempHome.h"

#include <fcgiapp.h>
#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace testhttp {

namespace {
std::atomic<int> g_endpointCount{0};
}

FastCGIEndpoint::FastCGIEndpoint()
    : m_path(testsupport::processHome().file("fcgi-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(g_endpointCount++) + ".sock"))
{
    if (FCGX_Init() != 0) {
        throw std::runtime_error("FCGX_Init failed");
    }
    ::unlink(m_path.c_str());
    m_socket = FCGX_OpenSocket(m_path.c_str(), 16);
    if (m_socket < 0) {
        throw std::runtime_error("FCGX_OpenSocket failed on " + m_path);
    }
}

FastCGIEndpoint::~FastCGIEndpoint()
{
    ::close(m_socket);
    ::unlink(m_path.c_str());
}

std::future<FastCGIReply> FastCGIEndpoint::send(const CgiParameters& parameters, const std::string& body)
{
    return sendRaw(FastCGIClient::encodeRequest(parameters, body));
}

std::future<FastCGIReply> FastCGIEndpoint::sendRaw(const std::string& requestBytes)
{
    std::string path = m_path;
    return std::async(std::launch::async,
                      [path, requestBytes]() { return FastCGIClient::exchangeRaw(path, requestBytes); });
}

FCGX_Request* FastCGIEndpoint::accept()
{
    auto* request = new FCGX_Request;
    FCGX_InitRequest(request, m_socket, 0);
    if (FCGX_Accept_r(request) < 0) {
        FCGX_Free(request, 1);
        delete request;
        return nullptr;
    }
    return request;
}

void finishAndFree(FCGX_Request* request)
{
    FCGX_Finish_r(request);
    delete request;
}

} // namespace testhttp
