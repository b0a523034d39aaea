// Controller information, properties, clock, alarm, PCI and driver records.
#include "simulator/core/handlers/HandlerSupport.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/records/CtrlInfo.h"

#include <ctime>

namespace drovexsim {

using namespace drovex;

namespace {

std::uint16_t getInfo(Context& ctx, const Request& req)
{
    return answerRecord(req, buildCtrlInfo(ctx.ctrl));
}

std::uint16_t getProperties(Context& ctx, const Request& req)
{
    return answerRecord(req, buildCtrlProp(ctx.ctrl));
}

std::uint16_t setProperties(Context& ctx, const Request& req)
{
    // Makes sure that the kSize bytes copied into ctrlProp below were really sent.
    if (!hasInput(req, ctrlprop::kSize)) {
        return kStatusInvalidParameter;
    }
    ConstRecord in = req.in();
    ConstRecord before(ctx.ctrl.ctrlProp.data(), ctx.ctrl.ctrlProp.size());
    // A write made from an older read of the record is refused.
    const std::uint16_t sequence = static_cast<std::uint16_t>(before.get(ctrlprop::kSequenceNumber));
    // If the stored number is 7, a write carrying 7 is taken and the record becomes 8; a second
    // write still carrying 7 is then refused and must read the record again.
    if (in.get(ctrlprop::kSequenceNumber) != sequence) {
        return kStatusWrongState;
    }
    // The on/off properties (JBOD, drive power and similar) take effect at the next boot.
    bool needsReboot = in.get(ctrlprop::kOnOffProperties) != before.get(ctrlprop::kOnOffProperties);
    // Replaces the stored record, so the old sequence number and on/off bits have to be read
    // before this line.
    ctx.ctrl.ctrlProp.assign(in.data(), in.data() + ctrlprop::kSize);
    // The sender's number is overwritten with the next one. It is kept to 16 bits, so 65535 is
    // followed by 0.
    MutableRecord(ctx.ctrl.ctrlProp.data(), ctx.ctrl.ctrlProp.size())
        .set(ctrlprop::kSequenceNumber, static_cast<std::uint16_t>(sequence + 1));
    // The alarm state lives both in this flag and in the record. setAlarm updates the two from its
    // side, so a change to one place must reach the other.
    ctx.ctrl.alarmEnabled = in.get(ctrlprop::kAlarmEnable) != 0;
    ctx.raise(controllerEvent(303, "Controller properties changed"));
    // The new record is already stored in both cases; the status only tells the caller that a
    // reboot is needed.
    return needsReboot ? kStatusDoneAfterReboot : kStatusOk;
}

std::uint16_t getTime(Context& ctx, const Request& req)
{
    return answerRecord(req, buildCtrlTime(ctx.ctrl));
}

std::uint16_t setTime(Context& ctx, const Request& req)
{
    if (!hasInput(req, ctrltime::kSize)) {
        return kStatusInvalidParameter;
    }
    ConstRecord in = req.in();
    std::tm tm{};
    // tm_year counts from 1900, so a record year of 24 becomes 124, which is 2024.
    tm.tm_year = static_cast<int>(in.get(ctrltime::kYear)) + 2000 - 1900; // the year less 2000
    tm.tm_mon = static_cast<int>(in.get(ctrltime::kMonth)) - 1;
    tm.tm_mday = static_cast<int>(in.get(ctrltime::kDay));
    tm.tm_hour = static_cast<int>(in.get(ctrltime::kHour));
    tm.tm_min = static_cast<int>(in.get(ctrltime::kMinute));
    tm.tm_sec = static_cast<int>(in.get(ctrltime::kSecond));
    // timegm would quietly carry values out of range into the next larger field, so they are
    // refused here. A month of 0 has become -1 by now and is caught; second 60 is let through for
    // leap seconds.
    if (tm.tm_year < 100 || tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
        tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60) {
        return kStatusInvalidParameter;
    }
    // Reads the fields as UTC, so the time zone of the host does not shift the result.
    std::time_t wanted = timegm(&tm);
    if (ctx.ctrl.clockPinned) {
        ctx.ctrl.pinnedTime = static_cast<std::int64_t>(wanted); // a pinned clock stays pinned
        return kStatusOk;
    }
    // Keeping the distance to the host clock lets the controller's clock run on: setting 1000
    // while the host is at 900 stores 100.
    ctx.ctrl.clockOffset = static_cast<std::int64_t>(wanted) - static_cast<std::int64_t>(std::time(nullptr));
    return kStatusOk;
}

std::uint16_t getAlarm(Context& ctx, const Request& req)
{
    return answerRecord(req, buildAlarmState(ctx.ctrl));
}

std::uint16_t setAlarm(Context& ctx, bool on)
{
    if (!ctx.ctrl.alarmPresent) {
        return kStatusNotSupported;
    }
    // Asking for the state the alarm already has succeeds without an event, so repeated commands
    // do not fill the log.
    if (ctx.ctrl.alarmEnabled != on) {
        ctx.ctrl.alarmEnabled = on;
        ctx.ctrl.ctrlProp[ctrlprop::kAlarmEnable.offset] = on ? 1 : 0;
        ctx.raise(controllerEvent(on ? 8 : 7, on ? "Alarm enabled" : "Alarm disabled"));
    }
    return kStatusOk;
}

std::uint16_t enableAlarm(Context& ctx, const Request&)
{
    return setAlarm(ctx, true);
}

std::uint16_t disableAlarm(Context& ctx, const Request&)
{
    return setAlarm(ctx, false);
}

std::uint16_t silenceAlarm(Context& ctx, const Request&)
{
    if (!ctx.ctrl.alarmPresent) {
        return kStatusNotSupported;
    }
    // Leaves alarmEnabled as it is, so silencing does not turn the alarm off.
    ctx.ctrl.alarmSilenced = true;
    return kStatusOk;
}

std::uint16_t testAlarm(Context& ctx, const Request&)
{
    // Changes no state and raises no event; the answer depends only on whether an alarm is fitted.
    return ctx.ctrl.alarmPresent ? kStatusOk : kStatusNotSupported;
}

std::uint16_t getPciInfo(Context& ctx, const Request& req)
{
    return answerRecord(req, buildPciInfo(ctx.ctrl));
}

std::uint16_t getDriverVersion(Context& ctx, const Request& req)
{
    return answerRecord(req, buildDriverVersion(ctx.ctrl));
}

// Drops all running drive and logical-drive operations without finishing them, then puts staged
// firmware into effect. Configuration and drive states are not reset here.
std::uint16_t resetController(Context& ctx, const Request&)
{
    for (auto& d : ctx.ctrl.drives) {
        d.rebuild = d.patrol = d.clear = d.copyback = d.erase = Operation();
        d.locating = false;
    }
    for (auto& v : ctx.ctrl.virtualDrives) {
        v.cc = v.bgi = v.init = v.recon = v.erase = Operation();
        v.locating = false;
    }
    // Has to come before the flash staging is replaced with an empty one on the next line.
    applyPendingImage(ctx);
    ctx.ctrl.flash = FlashStaging();
    // A flashed version becomes the running one only at a reset. It is cleared afterwards, so the
    // next reset does not apply it again.
    if (!ctx.ctrl.flashedFirmwareVersion.empty()) {
        ctx.ctrl.firmwareVersion = ctx.ctrl.flashedFirmwareVersion;
        ctx.ctrl.flashedFirmwareVersion.clear();
    }
    ctx.raise(controllerEvent(452, "Controller reset requested by host, completed"));
    // Read after the raise above, so the boot mark takes in whatever that event did to the log.
    ctx.ctrl.events.boot = ctx.ctrl.events.newest;
    return kStatusOk;
}

} // namespace

const std::vector<Command>& controllerCommands()
{
    // Rows with kNoLegacy can be reached only by their DCMD opcode, and the last three, with
    // opcode 0, only by their legacy form.
    static const std::vector<Command> commands = {
        {"getControllerInfo", dcmd::kCtrlGetInfo, legacyOf(legacy::kCtrlInfo), getInfo},
        {"getControllerProp", dcmd::kCtrlGetProperties, legacyOf(legacy::kCtrlGetProperties), getProperties},
        {"modifyControllerProp", dcmd::kCtrlSetProperties, legacyOf(legacy::kCtrlSetProperties),
         setProperties},
        {"getControllerTime", dcmd::kCtrlGetTime, kNoLegacy, getTime},
        {"setControllerTime", dcmd::kCtrlSetTime, kNoLegacy, setTime},
        {"getAlarmState", dcmd::kAlarmGet, legacyOf(legacy::kAlarmGet), getAlarm},
        {"enableAlarm", dcmd::kAlarmEnable, legacyOf(legacy::kAlarmEnable), enableAlarm},
        {"disableAlarm", dcmd::kAlarmDisable, legacyOf(legacy::kAlarmDisable), disableAlarm},
        {"silenceAlarm", dcmd::kAlarmSilence, legacyOf(legacy::kAlarmSilence), silenceAlarm},
        {"testAlarm", dcmd::kAlarmTest, kNoLegacy, testAlarm},
        {"getPCIInfo", 0, legacyOf(legacy::kPciInfo), getPciInfo},
        {"getDriverVersion", 0, legacyOf(legacy::kDriverVersion), getDriverVersion},
        {"resetController", 0, legacyOf(legacy::kResetController), resetController},
    };
    return commands;
}

} // namespace drovexsim
