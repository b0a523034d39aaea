/*
 * Fetches a drive's SMART record through the controller's command table and turns it into the
 * "smart" member of a JSON document. readSmartInfo owns the raw buffer and issues the command;
 * only on success does it wrap the bytes in a ConstRecord and hand them to addSmartMembers. That
 * function issues no command itself, so it can also be given a record read elsewhere. A failed
 * command leaves through answerCommandFailure before a "smart" member is made.
 */
#include "plugins/model/DriveSmart.h"

#include "plugins/support/CommandTable.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"

#include <vector>

namespace plugins {
namespace model {

using constants::JsonConstants;
namespace pdsmart = drovex::pdsmart;

namespace {
const char* const CELSIUS = "C";
const char* const PERCENT = "%";

// Value and unit travel together, so a reader of the document can tell that the time left is a
// percentage and not a duration.
json::Object measure(std::uint64_t value, const char* unit)
{
    json::Object object;
    object[JsonConstants::VALUE] = json::UInt64(value);
    object[JsonConstants::UNIT] = json::String(unit);
    return object;
}
} // namespace

void addSmartMembers(json::Object& smart, const drovex::ConstRecord& record)
{
    const std::uint64_t warning = record.get(pdsmart::kTemperatureWarning);
    const std::uint64_t error = record.get(pdsmart::kTemperatureError);
    smart[JsonConstants::IS_THERMAL_THROTTLE] = json::Boolean(record.flag(pdsmart::kThermalThrottled));
    smart[JsonConstants::IS_SERVICEABLE] = json::Boolean(record.flag(pdsmart::kServiceable));
    // The error value is tested first and wins when both are set: warning 1 with error 1 gives the
    // error state, warning 1 with error 0 the warning state, and the normal state needs both to be
    // zero.
    smart[JsonConstants::TEMPERATURE_STATE] = json::String(error != 0     ? JsonConstants::TEMP_STATE_ERROR
                                                           : warning != 0 ? JsonConstants::TEMP_STATE_WARNING
                                                                          : JsonConstants::TEMP_STATE_NORMAL);
    json::Object& threshold = smart[JsonConstants::TEMPERATURE_THRESHOLD];
    threshold[JsonConstants::WARNING] = measure(warning, CELSIUS);
    threshold[JsonConstants::ERROR] = measure(error, CELSIUS);
    smart[JsonConstants::LIFE_CURVE][JsonConstants::VALUE] = json::UInt64(record.get(pdsmart::kLifeCurve));
    json::Object& timeLeft = smart[JsonConstants::TIME_LEFT];
    timeLeft[JsonConstants::CURRENT] = measure(record.get(pdsmart::kTimeLeftCurrent), PERCENT);
    timeLeft[JsonConstants::WARNING] = measure(record.get(pdsmart::kTimeLeftWarning), PERCENT);
    timeLeft[JsonConstants::ERROR] = measure(record.get(pdsmart::kTimeLeftError), PERCENT);
}

support::Reply::Status readSmartInfo(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                     ids::Device deviceId, json::Object& target, const std::string& serverId,
                                     // Server id, session id and request URI: every caller passes its
                                     // request's own.
                                     // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                                     const std::string& sessionId, const std::string& requestUri)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::PhysicalDiskPlugin::getPdSMARTInfo");
    // The reply is bound to target, so a failure answer lands in the same object that would
    // otherwise receive "smart".
    support::Reply reply(target);
    // The command is given a pointer but no length, so the buffer must span the whole record; zero
    // filling gives a defined value to bytes the command does not write.
    std::vector<std::uint8_t> record(pdsmart::kSize, 0);
    const int status = table.getPdSMARTInfo(controllerId.value(), deviceId.value(), record.data(),
                                            serverId.c_str(), sessionId.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
        return support::answerCommandFailure(reply, table, status, requestUri);
    }
    addSmartMembers(target[JsonConstants::SMART], drovex::ConstRecord(record.data(), record.size()));
    return reply.status();
}

} // namespace model
} // namespace plugins
