/*
 * Stores a controller's patrol-read or consistency-check schedule as a blob of the model, under
 * the opcode of the matching read command rather than of the write. A write passes through three
 * steps: the layout for its kind is picked, its form and length are checked against what the
 * controller announces, and only then are the blob changed and the event raised. A refused write
 * leaves the model untouched.
 */
#include "simulator/core/handlers/ScheduleRecords.h"

#include "simulator/core/Overrides.h"
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"

#include <algorithm>
#include <cstdio>

namespace drovexsim {

using namespace drovex;

namespace {

struct Layout {
    std::uint32_t readOpcode;
    std::size_t size;
    std::size_t extSize;
    Field startTime, interval, extStartTime, extInterval;
    std::uint32_t event;
    const char* text;
};

const Layout& layoutOf(ScheduleRecord kind)
{
    static const Layout patrol{dcmd::kPatrolReadGetProperties,  patrolreadprops::kSize,
                               patrolreadprops::kExtSize,       patrolreadprops::kStartTime,
                               patrolreadprops::kInterval,      patrolreadprops::kExtStartTime,
                               patrolreadprops::kExtInterval,   304,
                               "Patrol Read properties changed"};
    static const Layout check{dcmd::kCcScheduleGetProperties,      ccscheduleprops::kSize,
                              ccscheduleprops::kExtSize,           ccscheduleprops::kStartTime,
                              ccscheduleprops::kInterval,          ccscheduleprops::kExtStartTime,
                              ccscheduleprops::kExtInterval,       305,
                              "Consistency check schedule changed"};
    return kind == ScheduleRecord::PatrolRead ? patrol : check;
}

// Zero-padded uppercase hex, so opcode 0x01090200 gives "0x01090200": 10 characters and the
// terminator, within the 16 bytes.
std::string keyOf(std::uint32_t opcode)
{
    char key[16];
    std::snprintf(key, sizeof(key), "0x%08X", opcode);
    return key;
}

} // namespace

// The probe poses as a controller-info read whose data points into info, so overrides are applied
// to that buffer before the flag is read from it.
bool announcesExtendedSchedules(Context& ctx)
{
    Bytes info = buildCtrlInfo(ctx.ctrl);
    Request probe;
    probe.form = Form::Dcmd;
    probe.opcode = dcmd::kCtrlGetInfo;
    probe.data = info.data();
    probe.length = static_cast<std::uint32_t>(info.size());
    applyOverrides(ctx.ctrl.overrides, probe);
    return ConstRecord(info.data(), info.size()).flag(ctrlinfo::kAdapterOperations3SupportExtendedSchedules);
}

std::uint16_t storeScheduleRecord(Context& ctx, const Request& req, ScheduleRecord kind)
{
    const Layout& layout = layoutOf(kind);
    const bool extended = req.mbox[0] == 1;
    // A mailbox byte other than 1 counts as the standard form.
    if (req.data == nullptr || req.length != (extended ? layout.extSize : layout.size) ||
        extended != announcesExtendedSchedules(ctx)) {
        return kStatusInvalidParameter;
    }
    Bytes& record = ctx.ctrl.blobs[keyOf(layout.readOpcode)];
    // Only ever grows the blob: a longer one keeps its tail, and an extended write keeps earlier
    // bytes past extSize.
    record.resize(std::max(record.size(), layout.size), 0);
    std::copy(req.data, req.data + req.length, record.begin());
    if (extended) {
        // Reads from the request, not the record, so setting one standard field cannot alter the
        // source of the next.
        const MutableRecord out(record.data(), record.size());
        const ConstRecord in(req.data, req.length);
        out.set(layout.startTime, in.get(layout.extStartTime));
        out.set(layout.interval, in.get(layout.extInterval));
    }
    ctx.raise(controllerEvent(layout.event, layout.text));
    return kStatusOk;
}

} // namespace drovexsim
