/*
 * Moves the time between a controller's time record and separate calendar fields through
 * command-table calls. Reading hands out the record's fields as they are, while setting takes the
 * local time and shifts year and month to the record's counting. Both functions return the
 * command's status.
 */
#include "plugins/model/ControllerClock.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

#include <ctime>
#include <vector>

namespace plugins {
namespace model {

namespace ct = drovex::ctrltime;

int readControllerClock(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                        const std::string& serverId, const std::string& session, ControllerClock& clock)
{
    std::vector<std::uint8_t> record(ct::kSize, 0);
    const int status =
        table.getControllerTime(controllerId.value(), record.data(), serverId.c_str(), session.c_str());
    // On failure the caller's clock keeps its former values.
    if (status != 0) {
        return status;
    }
    const drovex::ConstRecord time(record.data(), record.size());
    clock.year = static_cast<int>(time.get(ct::kYear));
    clock.month = static_cast<int>(time.get(ct::kMonth));
    clock.day = static_cast<int>(time.get(ct::kDay));
    clock.hour = static_cast<int>(time.get(ct::kHour));
    clock.minute = static_cast<int>(time.get(ct::kMinute));
    clock.second = static_cast<int>(time.get(ct::kSecond));
    return 0;
}

int setControllerClockToLocalTime(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                                  const std::string& serverId, const std::string& session)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // The reentrant form fills `local` instead of a shared static buffer, so concurrent calls do
    // not overwrite each other's time.
    localtime_r(&now, &local);
    std::vector<std::uint8_t> record(ct::kSize, 0);
    drovex::MutableRecord time(record.data(), record.size());
    // tm_year counts from 1900 and the record from kYearBase. With a base of 2000, the year 2024
    // is tm_year 124, and 124 + 1900 - 2000 stores 24.
    time.set(ct::kYear, static_cast<std::uint64_t>(local.tm_year) + 1900 - ct::kYearBase);
    // tm_mon runs from 0 to 11 and the record from 1 to 12, so January's 0 is stored as 1.
    time.set(ct::kMonth, static_cast<std::uint64_t>(local.tm_mon) + 1);
    time.set(ct::kDay, static_cast<std::uint64_t>(local.tm_mday));
    time.set(ct::kHour, static_cast<std::uint64_t>(local.tm_hour));
    time.set(ct::kMinute, static_cast<std::uint64_t>(local.tm_min));
    time.set(ct::kSecond, static_cast<std::uint64_t>(local.tm_sec));
    // These are the raw tm values, not the stored ones: January 2024 is logged as year 124, month
    // 0.
    utils::formatted_log_t(utils::DEBUG,
                           "System's Time: Year %1% Month %2% Date %3% Hour %4% Min %5% Sec %6% ") %
        local.tm_year % local.tm_mon % local.tm_mday % local.tm_hour % local.tm_min % local.tm_sec;
    const int status =
        table.setControllerTime(controllerId.value(), record.data(), serverId.c_str(), session.c_str());
    if (status != 0) {
        utils::formatted_log_t(utils::CRITICAL, " Set Controller time failure to %1%") % controllerId;
    }
    return status;
}

} // namespace model
} // namespace plugins
