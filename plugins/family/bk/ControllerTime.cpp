// The controller clock of a Brimlok controller, read and set for the
// monitor's time synchronisation: in-process child requests only, and only
// the monitor's session and full-access sessions set it (the rows' access;
// any in-process path reaches here, a batch sub-request too).
#include "plugins/family/bk/ControllerPluginBK.h"

#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <ctime>
#include <vector>

namespace plugins {

namespace {

using HTTP = http::HTTPCommand;

const char* const YEAR = "year";
const char* const MONTH = "month";
const char* const DAY = "day";
const char* const HOUR = "hour";
const char* const MINUTE = "min";
const char* const SECOND = "second";

// The path values and the command table that both clock handlers need.
struct ClockRequest {
    std::string serverId;
    std::uint16_t controllerId = 0;
    const _COMMAND_HELPER_INFO* table = nullptr;
};

bool readClockRequest(const RequestTarget& params, support::Reply& reply, ClockRequest& clock)
{
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, clock.serverId) ||
        !support::readControllerId(params, reply, clock.controllerId)) {
        return false;
    }
    clock.table = support::commandTable();
    if (clock.table == nullptr) {
        reply.repositoryNotInitialized();
        return false;
    }
    return true;
}

} // namespace

HTTP::HTTPStatus_ ControllerPluginBK::getControllerTime(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    ClockRequest clock;
    if (!readClockRequest(params, reply, clock)) {
        return reply.status();
    }
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    std::vector<std::uint8_t> record(drovex::ctrltime::kSize, 0);
    const int status = clock.table->getControllerTime(clock.controllerId, record.data(),
                                                      clock.serverId.c_str(), session.c_str());
    if (status != 0) {
        return support::answerCommandFailure(reply, *clock.table, status, uri);
    }
    drovex::ConstRecord time(record.data(), record.size());
    response[YEAR] = json::Number(static_cast<double>(time.get(drovex::ctrltime::kYear)));
    response[MONTH] = json::Number(static_cast<double>(time.get(drovex::ctrltime::kMonth)));
    response[DAY] = json::Number(static_cast<double>(time.get(drovex::ctrltime::kDay)));
    response[HOUR] = json::Number(static_cast<double>(time.get(drovex::ctrltime::kHour)));
    response[MINUTE] = json::Number(static_cast<double>(time.get(drovex::ctrltime::kMinute)));
    response[SECOND] = json::Number(static_cast<double>(time.get(drovex::ctrltime::kSecond)));
    return reply.success();
}

HTTP::HTTPStatus_ ControllerPluginBK::setControllerTime(const RequestTarget& params,
                                                        const json::Object& /*request*/,
                                                        json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    ClockRequest clock;
    if (!readClockRequest(params, reply, clock)) {
        return reply.status();
    }
    const std::string& uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::vector<std::uint8_t> record(drovex::ctrltime::kSize, 0);
    drovex::MutableRecord time(record.data(), record.size());
    time.set(drovex::ctrltime::kYear, static_cast<std::uint64_t>(local.tm_year) + 1900 - 2000);
    time.set(drovex::ctrltime::kMonth, static_cast<std::uint64_t>(local.tm_mon) + 1);
    time.set(drovex::ctrltime::kDay, static_cast<std::uint64_t>(local.tm_mday));
    time.set(drovex::ctrltime::kHour, static_cast<std::uint64_t>(local.tm_hour));
    time.set(drovex::ctrltime::kMinute, static_cast<std::uint64_t>(local.tm_min));
    time.set(drovex::ctrltime::kSecond, static_cast<std::uint64_t>(local.tm_sec));
    utils::formatted_log_t(utils::DEBUG,
                           "System's Time: Year %1% Month %2% Date %3% Hour %4% Min %5% Sec %6% ") %
        local.tm_year % local.tm_mon % local.tm_mday % local.tm_hour % local.tm_min % local.tm_sec;

    const int status = clock.table->setControllerTime(clock.controllerId, record.data(),
                                                      clock.serverId.c_str(), session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::CRITICAL, " Set Controller time failure to %1%") % clock.controllerId;
        return support::answerCommandFailure(reply, *clock.table, status, uri);
    }
    return reply.success();
}

} // namespace plugins
