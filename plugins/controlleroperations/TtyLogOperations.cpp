// The controller's TTY log: the descriptor of its download (GET
// .../ttylog/operations/REPORT), the download (POST DOWNLOAD: the log read
// chunk by chunk into a text report, "Json_<SAS address>_TTY-<random>.log",
// one line end after each chunk) and the clearing of the log (DELETE .../ttylog).
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/TtyLogReader.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/model/ReportDescriptor.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/ReportFiles.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// With 500A back from fileNameStem, postTTYLOGReport builds the stem Json_500A_TTY; the random
// part and the extension are not in it.
const char* const TTY_STEM_HEAD = "Json_";
const char* const TTY_STEM_TAIL = "_TTY";
const char* const TTY_EXTENSION = "log";

// The controller's SAS address from the server's SAS-address list; false,
// answered on `reply`, when the list cannot be read or does not hold the controller.
bool sasAddressOf(const FrameRequest& r, support::Reply& reply, std::string& address)
{
    // The table is dereferenced without a null test, so a caller's policy has to name
    // FrameCheck::Table, as postTTYLOGReport's does.
    const model::ControllerSasAddresses listed(*r.table, r.serverId, r.sessionId);
    const model::ControllerSasAddress* entry = listed.find(r.controllerId);
    if (entry == nullptr) {
        reply.invalidControllerId();
        return false;
    }
    // Stored in the caller's string, because the list is a local and gone on return.
    address = entry->addressText();
    return true;
}

} // namespace

// Answers the descriptor only after the controller has answered a getControllerInfo read. The info
// itself is not used: the status of the read alone decides between commandFailure and the
// descriptor. The log is not read here.
Status ControllerOperationsPlugin::getTTYLOGReportInfo(const RequestTarget& params,
                                                       const json::Object& /*request*/,
                                                       json::Object& response)
{
    static const FramePolicy policy = {"plugins::ControllerOperationsPlugin::getTTYLOGReportInfo",
                                       {FrameCheck::Server, FrameCheck::Controller, FrameCheck::Table}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // The call below gets a pointer and no length, so the buffer must have room for a whole
        // record of kSize bytes.
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        const int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                      r.sessionId.c_str());
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return r.commandFailure(reply, status);
        }
        return model::answerDescriptor(
            reply, response, model::reportDescriptor(r.requestUri, r.controllerUri(), JC::TYPE_TTYLOG));
    });
}

// The address and body checks come first, so a request they refuse costs no chunked read and
// leaves no report file. The lambda fills `response` only at its end, after the read and the write
// have both succeeded.
Status ControllerOperationsPlugin::postTTYLOGReport(const RequestTarget& params,
                                                    const json::Object& /*request*/, json::Object& response)
{
    static const FramePolicy policy = {nullptr,
                                       {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // 6.
        std::string sasAddress;
        // The helper has already put its answer on `reply`, so only the status is passed on; the
        // body check below works the same way.
        if (!sasAddressOf(r, reply, sasAddress)) {
            return reply.status();
        }
        // 7.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        // 8.
        const TtyLogReader::Result log =
            TtyLogReader(*r.table, r.controllerId.value(), r.serverId, r.sessionId).read();
        // An UNBOUNDED read drops its chunks and writes no file, while READ_FAILED goes on to the
        // write below.
        if (log.outcome == TtyLogReader::Outcome::UNBOUNDED) {
            return reply.internalFailure();
        }
        // 9., 10. The chunks read, also before a failed read.
        const std::string stem = TTY_STEM_HEAD + support::fileNameStem(sasAddress, "") + TTY_STEM_TAIL;
        utils::formatted_log_t(utils::DEBUG, "write to file %1%") % stem;
        std::string content;
        // Chunks "ab" and "cd" become "ab\ncd\n". A read that fails on its first chunk leaves the
        // content empty, and the report is still written.
        for (const std::string& chunk : log.chunks) {
            content += chunk;
            content += '\n';
        }
        support::WrittenReport written;
        // The write fills `written`; its file name and size are used below, so both uses must stay
        // behind this check.
        if (!support::writeTextReport(content, stem, TTY_EXTENSION, written)) {
            return reply.internalFailure();
        }
        // Set before the read's outcome is tested, so the header already names the partial report
        // when the read failed.
        getHTTPCommand()->setResponseHeader("Location",
                                            std::string(support::REPORT_WEB_PATH) + written.fileName);
        // 11.
        if (log.outcome == TtyLogReader::Outcome::READ_FAILED) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % log.status;
            return r.commandFailure(reply, log.status);
        }
        reply.success();
        json::Object ttylog;
        ttylog[JC::SELF] = model::uriAndType(r.requestUri, JC::TYPE_TTYLOG);
        // The size comes from the writer's result, not from the byte counts the controller
        // reported.
        ttylog[JC::PROPERTIES][JC::SIZE] = support::reportSizeObject(written.size);
        ttylog[JC::URIS][JC::CONTROLLER] = json::String("");
        response[JC::TTY_LOG] = ttylog;
        return reply.status();
    });
}

// Clears the log with a single command and leaves `response` untouched, so the outcome is told by
// `reply` alone.
Status ControllerOperationsPlugin::deleteTTYLOGInfo(const RequestTarget& params,
                                                    const json::Object& /*request*/, json::Object& response)
{
    static const FramePolicy policy = {nullptr, {FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        const int status =
            r.table->clearTTYLogInfo(r.controllerId.value(), r.serverId.c_str(), r.sessionId.c_str());
        // Any status but zero is a failure, logged with its number before commandFailure makes the
        // answer from it.
        if (status != 0) {
            utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
