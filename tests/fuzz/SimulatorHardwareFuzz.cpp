// Fuzz target of the simulator's hardware file (simulator/core/
// HardwareLoader): the input is the JSON description of the simulated
// hardware. The loader refuses it with HardwareError or the simulator takes
// it; then every controller it describes answers the read commands of the
// command table, in their DCMD and type/command forms, for itself and for
// every drive, enclosure and virtual drive the simulator lists (its control
// command "dump"), each into a buffer of the exact length given (8 KiB,
// or 8 bytes for an input of odd length): whatever the description holds,
// no record is written past its buffer.
//
// Nothing here starts the simulator's threads (no library initialise), and
// the trace goes to /dev/null whatever the description names.

#include "FuzzSupport.h"

#include "simulator/core/HardwareLoader.h"
#include "simulator/core/Simulator.h"

#include "controllerlib/DcmdOpcodes.h"
#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibCommand.h"
#include "simulator/core/SimulatorControl.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace drovex;
namespace d = drovex::dcmd;

// One controller of the dump with its devices. Sets keep an enclosure shared by several drives
// from being queried once per drive, and their order makes the command sequence repeatable for an
// input.
struct Target {
    int edition = 0;
    std::uint32_t id = 0;
    std::set<std::uint16_t> drives;
    std::set<std::uint16_t> enclosures;
    std::set<std::uint8_t> virtualDrives;
};

// The result is the first argument of DrovexSimProcess. A family not named here gives 0, and its
// controller is still sent the commands.
int editionOf(const std::string& family)
{
    if (family == "ZQ") {
        return 1;
    }
    if (family == "GX3") {
        return 2;
    }
    return family == "GX2" ? 3 : 0;
}

// The controllers and their devices from the simulator's dump.
std::vector<Target> targets()
{
    std::string dump;
    if (!drovexsim::SimulatorControl(drovexsim::Simulator::instance()).run("dump", dump)) {
        std::abort();
    }
    std::vector<Target> found;
    std::istringstream lines(dump);
    std::string line;
    // The order of lines matters: "pd" and "vd" lines belong to the last controller line before
    // them. One that comes before any controller matches no branch and is dropped.
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "pd" && !found.empty()) {
            unsigned id = 0;
            std::string enclosure;
            words >> id >> enclosure;
            found.back().drives.insert(static_cast<std::uint16_t>(id));
            // The offset 5 skips the prefix, so "encl=32" adds enclosure 32. A drive line without
            // that word adds only the drive.
            if (enclosure.compare(0, 5, "encl=") == 0) {
                found.back().enclosures.insert(
                    static_cast<std::uint16_t>(std::strtoul(enclosure.c_str() + 5, nullptr, 10)));
            }
        } else if (first == "vd" && !found.empty()) {
            unsigned id = 0;
            words >> id;
            // Narrowed to one byte, the width in which the read commands below carry a virtual
            // drive.
            found.back().virtualDrives.insert(static_cast<std::uint8_t>(id));
        } else if (!first.empty() && first != "source" &&
                   std::isdigit(static_cast<unsigned char>(first[0]))) {
            Target target;
            std::string family;
            std::string id;
            words >> family >> id;
            target.edition = editionOf(family);
            // A line "0 GX3 id=0x1a" gives edition 2 and id 26: the offset 3 skips "id=", and
            // strtoul accepts the 0x prefix in base 16.
            target.id = static_cast<std::uint32_t>(std::strtoul(id.c_str() + 3, nullptr, 16)); // "id=0x..."
            found.push_back(target);
        }
    }
    return found;
}

// One command into a buffer of exactly `length` bytes.
void dcmdRead(const Target& t, std::uint32_t opcode, std::uint32_t length,
              std::initializer_list<std::uint8_t> mbox)
{
    // A heap block of exactly this length lets the address sanitizer report a write even one byte
    // past the end. A larger or shared buffer would hide it.
    std::vector<std::uint8_t> buffer(length);
    DcmdFrame frame{};
    frame.length = length;
    frame.opcode = opcode;
    frame.direction = kDirFromController;
    // The remaining mailbox bytes stay zero from the initialisation above. The callers here pass
    // two bytes at most.
    std::size_t i = 0;
    for (std::uint8_t b : mbox) {
        frame.mbox[i++] = b;
    }
    frame.pData = buffer.data();
    LibCommandParam param{};
    param.cmdType = kTypePassthrough;
    param.cmd = kPassthroughDcmd;
    param.ctrlId = t.id;
    // Two lengths are in play: dataSize covers the frame that pData points to, while frame.length
    // covers the data buffer that the frame points to.
    param.dataSize = sizeof frame;
    param.pData = &frame;
    // The result is ignored, because a command may be refused; what matters is that nothing is
    // written outside the buffer.
    DrovexSimProcess(t.edition, &param);
}

void legacyRead(const Target& t, LegacyCommand command, std::uint32_t length,
                std::initializer_list<std::pair<std::size_t, std::uint8_t>> parameters)
{
    // This form has no frame in between: the parameter block points straight at the data buffer
    // and carries its length.
    std::vector<std::uint8_t> buffer(length);
    LibCommandParam param{};
    param.cmdType = command.type;
    param.cmd = command.cmd;
    param.ctrlId = t.id;
    // Each pair is an index into cmdParam and the byte to put there; the other bytes stay zero.
    for (const auto& p : parameters) {
        param.cmdParam[p.first] = p.second;
    }
    param.dataSize = length;
    param.pData = buffer.data();
    DrovexSimProcess(t.edition, &param);
}

// With high() this splits a 16-bit device id into bytes, low byte first: 0x0123 becomes 0x23 and
// then 0x01.
std::uint8_t low(unsigned value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}
std::uint8_t high(unsigned value)
{
    return static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

void readEverything(const Target& t, std::uint32_t length)
{
    // These opcodes are sent with an all-zero mailbox, once per controller; the ones that need a
    // device id follow in the loops below.
    for (std::uint32_t opcode : {d::kCtrlGetInfo,
                                 d::kCtrlGetProperties,
                                 d::kAlarmGet,
                                 d::kEventGetInfo,
                                 d::kEventGetList,
                                 d::kPatrolReadGetStatus,
                                 d::kPatrolReadGetProperties,
                                 d::kCtrlGetTime,
                                 d::kTtyLogRead,
                                 d::kEnergyPackTtyState,
                                 d::kCtrlGetBiosData,
                                 d::kMfcGetDefaults,
                                 d::kMfcGetMfg,
                                 d::kMfcGetMfg2,
                                 d::kCtrlGetPciOemInfo,
                                 d::kCcScheduleGetStatus,
                                 d::kCcScheduleGetProperties,
                                 d::kSecurityGetSuggestedKey,
                                 d::kSecurityGetKeyId,
                                 d::kCacheGetDetails,
                                 d::kPersonalityGet,
                                 d::kProfileGetList,
                                 d::kPdGetList,
                                 d::kLdGetList,
                                 d::kLdGetQueryList,
                                 d::kPinnedCacheGetList,
                                 d::kSscdGetLds,
                                 d::kLdGetAllVfMap,
                                 d::kCfgRead,
                                 d::kCfgForeignScan,
                                 d::kCfgAllowedOptions,
                                 d::kCfgAutoConfig,
                                 d::kBbuGetStatus,
                                 d::kBbuGetCapacity,
                                 d::kBbuGetDesignInfo,
                                 d::kBbuGetProperties,
                                 d::kBbuGetModes,
                                 d::kBbuGetVpd,
                                 d::kSasGetPhyList,
                                 d::kSasGetMuxModes,
                                 d::kSasGetConnectors,
                                 d::kEnclGetList,
                                 d::kLaneGetConnections,
                                 d::kLaneGetLinkConfig}) {
        dcmdRead(t, opcode, length, {});
    }
    dcmdRead(t, d::kCfgForeignPreview, length, {0});
    // The type/command counterparts for the controller itself, sent with no parameter bytes set.
    for (LegacyCommand command : {legacy::kCtrlInfo,
                                  legacy::kCtrlGetProperties,
                                  legacy::kPdList,
                                  legacy::kEnclosureList,
                                  legacy::kAlarmGet,
                                  legacy::kPciInfo,
                                  legacy::kLdDistribution,
                                  legacy::kLdList,
                                  legacy::kPatrolReadStatus,
                                  legacy::kPatrolReadProperties,
                                  legacy::kDriverVersion,
                                  legacy::kPdDistribution,
                                  legacy::kCfgRead,
                                  legacy::kCfgForeignScan,
                                  legacy::kCfgForeignPreview,
                                  legacy::kCfgAllowedOptions,
                                  legacy::kBbuStatus,
                                  legacy::kBbuCapacity,
                                  legacy::kBbuDesignInfo,
                                  legacy::kBbuGetProperties,
                                  legacy::kEventInfo,
                                  legacy::kEventList,
                                  legacy::kLibraryVersion,
                                  legacy::kPartitionInfo}) {
        legacyRead(t, command, length, {});
    }
    for (std::uint16_t drive : t.drives) {
        // The same drive id goes out in both forms: in mailbox bytes 0 and 1 here, and in cmdParam
        // 0 and 1 for the legacy commands.
        for (std::uint32_t opcode : {d::kPdGetInfo, d::kPdGetSmart, d::kPdGetProgress}) {
            dcmdRead(t, opcode, length, {low(drive), high(drive)});
        }
        for (LegacyCommand command : {legacy::kPdInfo, legacy::kPdProgress, legacy::kPdLdsOfPd}) {
            legacyRead(t, command, length, {{0, low(drive)}, {1, high(drive)}});
        }
    }
    for (std::uint16_t enclosure : t.enclosures) {
        legacyRead(t, legacy::kEnclosureStatus, length, {{0, low(enclosure)}, {1, high(enclosure)}});
    }
    for (std::uint8_t target : t.virtualDrives) {
        for (std::uint32_t opcode : {d::kLdGetInfo, d::kLdGetProperties, d::kLdGetProgress}) {
            dcmdRead(t, opcode, length, {target});
        }
        // The target's position depends on the command: byte 2 for the info, byte 0 for the
        // progress. With the two swapped, the byte meant for the target would stay zero and the
        // wrong drive could be asked about.
        legacyRead(t, legacy::kLdInfo, length, {{2, target}});
        legacyRead(t, legacy::kLdProgress, length, {{0, target}});
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Home::instance();
    // The static initialiser sets the variable once per process, and does so before the simulator
    // is first used below. The comma expression only supplies a value to initialise with.
    static const bool traced = (::setenv("DROVEX_SIM_TRACE", "/dev/null", 1), true);
    (void)traced;
    try {
        // The simulator is a single instance for the whole process, so the dump read by targets()
        // shows the state that this load leaves behind.
        drovexsim::Simulator::instance().loadHardwareText(fuzz::text(data, size));
    } catch (const drovexsim::HardwareError&) {
        // A refused description ends the run here, before any command is sent.
        return 0;
    }
    // Inputs of even length read into 8 KiB, the others into 8 bytes.
    for (const Target& t : targets()) {
        // The parity of the size picks the buffer: 40 bytes of input read into 8192, 41 into 8.
        // Making an input one byte longer or shorter therefore switches between room for large
        // records and a buffer that cuts them short.
        readEverything(t, size % 2 == 0 ? 8192 : 8);
    }
    return 0;
}
