#pragma once

// One accepted request on its way through the pool: the handler processes
// the command, then the command sends its answer. The job owns the command.

#include "http/HTTPCommand.h"
#include "launcher/HTTPCommandHandler.h"
#include "utils/ThreadPool.h"

#include "hubrex_export.h"

namespace launcher {

class HUBREX_EXPORT FCGIWebServerJob : public utils::ThreadPoolJob {
public:
    FCGIWebServerJob(http::HTTPCommandHandler* handler, http::HTTPCommand* command);
    ~FCGIWebServerJob() override;
    FCGIWebServerJob(const FCGIWebServerJob&) = delete;
    FCGIWebServerJob& operator=(const FCGIWebServerJob&) = delete;

    void execute() override;

private:
    http::HTTPCommandHandler* m_handler;
    http::HTTPCommand* m_command;
};

} // namespace launcher
