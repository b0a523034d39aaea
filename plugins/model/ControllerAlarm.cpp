/*
 * Picks the alarm fields out of a controller information record, either one the caller already
 * holds or one read here into a zeroed buffer.
 */
#include "plugins/model/ControllerAlarm.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"

#include <vector>

namespace plugins {
namespace model {

AlarmState alarmStateOf(const std::uint8_t* ctrlInfo, std::size_t size)
{
    const drovex::ConstRecord record(ctrlInfo, size);
    AlarmState state;
    state.present = record.flag(drovex::ctrlinfo::kHwAlarm);
    // Nonzero counts as enabled, independently of whether an alarm is present.
    state.enabled = record.get(drovex::ctrlinfo::kCtrlPropAlarmEnable) != 0;
    return state;
}

int readAlarmState(const _COMMAND_HELPER_INFO& table, ids::Controller controllerId,
                   const std::string& serverId, const std::string& session, AlarmState& state)
{
    std::vector<std::uint8_t> ctrlInfo(drovex::ctrlinfo::kSize, 0);
    const int status =
        table.getControllerInfo(controllerId.value(), ctrlInfo.data(), serverId.c_str(), session.c_str());
    // Decoding after a failure could pass the zeroed buffer off as a controller without an alarm.
    if (status == 0) {
        state = alarmStateOf(ctrlInfo.data(), ctrlInfo.size());
    }
    return status;
}

} // namespace model
} // namespace plugins
