/*
 * Turns the text that names a record or command into a RecordTarget, and decides which requests
 * such a target matches. recordTarget tries the table of named records first, then "type/command",
 * then a hexadecimal opcode; the resulting CommandForm entries are what the matches methods
 * compare with a parsed Request. The device helpers read and write the device number at the
 * position the command's form and group use, so requestDevice and placeDevice have to change
 * together.
 */
#include "simulator/core/RecordTargets.h"

#include "simulator/core/Options.h"
#include "simulator/core/Request.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LegacyCommands.h"
#include "controllerlib/records/CtrlInfo.h"

#include <cstdio>

namespace drovexsim {

using namespace drovex;

namespace {

// One row gives both ways of reading a record. An opcode of 0 or a legacy key of kNone says that
// the row lacks that form, and an eventCode of 0 goes with ChangeEvent::None.
struct NamedRecord {
    const char* name;
    std::uint32_t opcode;
    int legacy;
    ChangeEvent event;
    std::uint32_t eventCode;
};

constexpr int kNone = -1;

// The records the simulator builds, by name. The event is the one the
// controller raises when the record's content changes, where it has one.
const NamedRecord kNamedRecords[] = {
    {"ctrlInfo", dcmd::kCtrlGetInfo, legacyKey(legacy::kCtrlInfo), ChangeEvent::Controller, 303},
    {"ctrlProp", dcmd::kCtrlGetProperties, legacyKey(legacy::kCtrlGetProperties), ChangeEvent::Controller,
     303},
    {"ctrlTime", dcmd::kCtrlGetTime, kNone, ChangeEvent::None, 0},
    {"alarm", dcmd::kAlarmGet, legacyKey(legacy::kAlarmGet), ChangeEvent::Controller, 303},
    {"pciInfo", 0, legacyKey(legacy::kPciInfo), ChangeEvent::None, 0},
    {"driverVersion", 0, legacyKey(legacy::kDriverVersion), ChangeEvent::None, 0},
    {"eventInfo", dcmd::kEventGetInfo, legacyKey(legacy::kEventInfo), ChangeEvent::None, 0},
    {"pdList", dcmd::kPdGetList, legacyKey(legacy::kPdList), ChangeEvent::None, 0},
    {"pdInfo", dcmd::kPdGetInfo, legacyKey(legacy::kPdInfo), ChangeEvent::Drive, 113},
    {"pdProgress", dcmd::kPdGetProgress, legacyKey(legacy::kPdProgress), ChangeEvent::None, 0},
    {"ldList", dcmd::kLdGetList, legacyKey(legacy::kLdList), ChangeEvent::None, 0},
    {"ldInfo", dcmd::kLdGetInfo, legacyKey(legacy::kLdInfo), ChangeEvent::LogicalDrive, 54},
    {"ldProgress", dcmd::kLdGetProgress, legacyKey(legacy::kLdProgress), ChangeEvent::None, 0},
    {"config", dcmd::kCfgRead, legacyKey(legacy::kCfgRead), ChangeEvent::None, 0},
    {"allowedOptions", dcmd::kCfgAllowedOptions, legacyKey(legacy::kCfgAllowedOptions), ChangeEvent::None, 0},
    {"enclosureList", dcmd::kEnclGetList, legacyKey(legacy::kEnclosureList), ChangeEvent::Enclosure, 164},
    {"enclosureStatus", 0, legacyKey(legacy::kEnclosureStatus), ChangeEvent::Enclosure, 164},
    {"enclosureStatusExt", 0, legacyKey(legacy::kEnclosureStatusExt), ChangeEvent::Enclosure, 164},
    {"bbuStatus", dcmd::kBbuGetStatus, legacyKey(legacy::kBbuStatus), ChangeEvent::EnergyPack, 545},
    {"bbuCapacity", dcmd::kBbuGetCapacity, legacyKey(legacy::kBbuCapacity), ChangeEvent::EnergyPack, 545},
    {"bbuDesignInfo", dcmd::kBbuGetDesignInfo, legacyKey(legacy::kBbuDesignInfo), ChangeEvent::EnergyPack,
     545},
    {"bbuProperties", dcmd::kBbuGetProperties, legacyKey(legacy::kBbuGetProperties), ChangeEvent::EnergyPack,
     545},
};

// True when the DCMD or older command is a read of a named record.
bool isNamedRead(std::uint32_t opcode, int legacy)
{
    for (const NamedRecord& r : kNamedRecords) {
        // Both guards are needed because absent forms share a marker. Asking with opcode 0 and the
        // key of "2/0" would otherwise match the pciInfo row, whose opcode is 0 too, and pass an
        // arbitrary older command off as a read.
        if ((opcode != 0 && r.opcode == opcode) || (legacy >= 0 && r.legacy == legacy)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool CommandForm::matches(const Request& req) const
{
    if (req.dcmd()) {
        return opcode != 0 && req.opcode == opcode;
    }
    // The form is tested as well as the key, so a SCSI pass-through request never matches,
    // although it has a type and command of its own.
    return req.form == Form::Legacy && legacy >= 0 && legacyKey(req.type, req.cmd) == legacy;
}

bool RecordTarget::matches(const Request& req) const
{
    for (const CommandForm& f : forms) {
        if (f.matches(req)) {
            return true;
        }
    }
    return false;
}

RecordTarget recordTarget(const std::string& text)
{
    RecordTarget t;
    t.name = text;
    for (const NamedRecord& r : kNamedRecords) {
        if (text == r.name) {
            t.forms.push_back(CommandForm{r.opcode, r.legacy, 0, true});
            t.event = r.event;
            t.eventCode = r.eventCode;
            if (r.opcode == dcmd::kCtrlGetProperties) {
                // The controller information carries the properties too.
                t.forms.push_back(
                    CommandForm{dcmd::kCtrlGetInfo, legacyKey(legacy::kCtrlInfo), ctrlinfo::kCtrlProp, true});
            }
            return t;
        }
    }
    auto slash = text.find('/');
    if (slash != std::string::npos) {
        std::uint64_t type = numberText(text.substr(0, slash), "command type");
        std::uint64_t cmd = numberText(text.substr(slash + 1), "command");
        // Checked before the casts below, which would keep only the low byte: "258/0" would turn
        // into command 2/0.
        if (type > 0xFF || cmd > 0xFF) {
            throw OptionError("bad command: " + text);
        }
        int key = legacyKey(static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(cmd));
        // The read flag lets Simulator::recordProbe run the command for a comparison, so it is set
        // just for commands found in the table. The event stays None even where the table has one
        // for this command.
        t.forms.push_back(CommandForm{0, key, 0, isNamedRead(0, key)});
        return t;
    }
    if (text.rfind("0x", 0) != 0 && text.rfind("0X", 0) != 0) {
        throw OptionError("unknown record or command: " + text);
    }
    std::uint64_t opcode = numberText(text, "opcode");
    // Zero is the mark for no DCMD form, and a larger value would lose its high bits in the cast:
    // 0x102020100 would become 0x02020100.
    if (opcode == 0 || opcode > 0xFFFFFFFFu) {
        throw OptionError("bad opcode: " + text);
    }
    t.forms.push_back(CommandForm{static_cast<std::uint32_t>(opcode), -1, 0,
                                  isNamedRead(static_cast<std::uint32_t>(opcode), -1)});
    return t;
}

std::uint32_t requestDevice(const Request& req)
{
    if (req.dcmd()) {
        // The top byte gives the command group: 0x02020100 >> 24 is 0x02, so the drive number is
        // read.
        switch (req.opcode >> 24) {
        case 0x02:
            return req.pdDevice();
        case 0x03:
            return req.ldTarget();
        default:
            return req.mboxView().u16(0);
        }
    }
    switch (req.type) {
    case 2:
        return req.pdDevice();
    case 3:
        return req.ldTarget();
    default:
        return req.paramView().u16(0);
    }
}

// Only the device bytes change. Form and opcode, or type and command, have to be set beforehand
// because they choose the position; recordProbe keeps to this order.
void placeDevice(Request& req, std::uint32_t device)
{
    MutableRecord mbox(req.mbox, sizeof(req.mbox));
    MutableRecord params(req.params, sizeof(req.params));
    if (req.dcmd()) {
        if (req.opcode >> 24 == 0x03) {
            req.mbox[0] = static_cast<std::uint8_t>(device);
        } else {
            mbox.setU16(0, static_cast<std::uint16_t>(device));
        }
    } else if (req.type == 3 && legacyKey(req.type, req.cmd) != legacyKey(legacy::kLdProgress)) {
        // Byte 2 holds the target here, as bytes 0-1 are the sequence number that ldSequence
        // reads. The progress read has its target at the front and takes the branch below.
        req.params[2] = static_cast<std::uint8_t>(device);
    } else {
        params.setU16(0, static_cast<std::uint16_t>(device));
    }
}

// The pointer leads into req itself, so it is good only as long as that request lives.
const std::uint8_t* requestArguments(const Request& req, std::size_t& size)
{
    if (req.dcmd()) {
        size = sizeof(req.mbox);
        return req.mbox;
    }
    size = sizeof(req.params);
    return req.params;
}

std::string commandName(const Request& req)
{
    // The longest text is an opcode, ten characters and the terminator; the older form ends at
    // "255/255".
    char key[24];
    if (req.dcmd()) {
        std::snprintf(key, sizeof(key), "0x%08X", req.opcode);
    } else {
        std::snprintf(key, sizeof(key), "%u/%u", req.type, req.cmd);
    }
    return key;
}

} // namespace drovexsim
