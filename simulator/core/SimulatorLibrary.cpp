// Library-level commands (type 0) and SCSI pass-through.
#include "simulator/core/Simulator.h"
#include "simulator/core/handlers/OperatingSystemDisks.h"

#include "controllerlib/LegacyCommands.h"
#include "controllerlib/LibStatus.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <cstring>

namespace drovexsim {

using namespace drovex;

namespace {
const char kLibraryVersion[] = "7.1705.0.0";
} // namespace

// The answer of initialise and of the controller list: the edition's controller ids.
std::vector<std::uint8_t> Simulator::controllerIds(Edition edition) const
{
    // Zeroing the whole struct first means that unused id slots and padding go out as zeros.
    ControllerIdList list;
    std::memset(&list, 0, sizeof(list));
    for (const auto& c : m_hw.controllers) {
        // Controllers past kMaxControllers are left out, so the index stays inside ctrlId.
        if (editionOf(c->family) == edition && list.count < kMaxControllers) {
            list.ctrlId[list.count++] = c->editionId;
        }
    }
    std::vector<std::uint8_t> bytes(sizeof(list));
    std::memcpy(bytes.data(), &list, sizeof(list));
    return bytes;
}

std::uint16_t Simulator::libraryCommand(Request& req)
{
    switch (req.cmd) {
    case legacy::kInitialise.cmd:
        return initialise(req);
    case legacy::kControllerList.cmd:
        req.answer(controllerIds(req.edition));
        return kStatusOk;
    case legacy::kRegisterEvents.cmd:
        return registerEvents(req);
    case legacy::kLibraryVersion.cmd:
        req.out().setText(0, req.length, kLibraryVersion);
        return kStatusOk;
    case legacy::kPartitionInfo.cmd:
        // Byte 8 names the disk (OperatingSystemDiskHandlers.cpp).
        req.answer(operatingSystemPartitions(m_hw, req.params[8]));
        return kStatusOk;
    case legacy::kUninitialise.cmd:
        return uninitialise(req);
    default:
        return kStatusNotSupported;
    }
}

std::uint16_t Simulator::initialise(Request& req)
{
    req.answer(controllerIds(req.edition));
    // The flag is kept per edition, so initialising one edition leaves the state of the others
    // alone.
    m_initialised[static_cast<std::size_t>(req.edition)] = true;
    startThreads();
    return kStatusOk;
}

// Entries that name an unknown controller are skipped, and the call fails only when no entry
// matches. With three entries of which one is unknown, two are registered and the answer is
// kStatusOk.
std::uint16_t Simulator::registerEvents(Request& req)
{
    const AenRegistration* source = getAenRegistration(*req.raw);
    if (source == nullptr) {
        return kStatusInvalidParameter;
    }
    AenRegistration reg;
    std::memcpy(&reg, source, sizeof(reg));
    // The count comes from the caller, so it is bounded here before the loop uses it to index
    // entries.
    if (reg.count == 0 || reg.count > kMaxAenEntries || reg.callback == nullptr) {
        return kStatusInvalidParameter;
    }
    unsigned registered = 0;
    for (std::uint32_t i = 0; i < reg.count; ++i) {
        const AenRegistrationEntry& entry = reg.entries[i];
        if (controllerFor(req.edition, entry.ctrlId) != nullptr) {
            m_delivery.registerController(req.edition, entry.ctrlId, entry, reg.callback);
            ++registered;
        }
    }
    if (registered == 0) {
        return kStatusNotFound;
    }
    startThreads();
    return kStatusOk;
}

std::uint16_t Simulator::uninitialise(Request& req)
{
    m_initialised[static_cast<std::size_t>(req.edition)] = false;
    // The registrations are dropped and the threads stopped by process(),
    // after the lock is released.
    return kStatusOk;
}

// Answers a few SCSI commands from the model. The device id is looked up among the drives first
// and among the enclosures only if no drive has it, so from the first check on exactly one of the
// two pointers is set.
std::uint16_t Simulator::scsiPassthrough(Controller& c, Request& req)
{
    const Drive* drive = c.findDrive(req.scsiDevice);
    const Enclosure* enclosure = drive ? nullptr : c.findEnclosure(req.scsiDevice);
    if (drive == nullptr && enclosure == nullptr) {
        return kStatusNotFound;
    }
    std::uint8_t peripheral = drive ? pdlist::kScsiTypeDisk : pdlist::kScsiTypeEnclosure;
    std::uint8_t temperature = drive ? drive->temperature : enclosure->temperature;
    std::vector<std::uint8_t> page;
    // An empty CDB becomes 0xFF, which matches no branch below and ends as kStatusNotSupported.
    std::uint8_t op = req.cdbLength ? req.cdb[0] : 0xFF;
    // Bit 0 of byte 1 asks for a vital product data page, and byte 2 says which one. Any page
    // other than 0x80 falls through to kStatusNotSupported.
    if (op == 0x12 && (req.cdb[1] & 1) != 0 && req.cdb[2] == 0x80) {
        // Unit serial number page.
        std::string serial = drive ? drive->serial : "ENCL" + std::to_string(enclosure->deviceId);
        // Four header bytes come before the text. Enclosure 32 gives "ENCL32", so the page has 10
        // bytes and byte 3 holds 6.
        page.assign(4 + serial.size(), 0);
        page[0] = peripheral;
        page[1] = 0x80;
        page[3] = static_cast<std::uint8_t>(serial.size());
        std::memcpy(page.data() + 4, serial.data(), serial.size());
    } else if (op == 0x12 && (req.cdb[1] & 1) == 0) {
        // Standard inquiry data.
        page.assign(36, 0);
        MutableRecord r(page.data(), page.size());
        r.setU8(0, peripheral);
        r.setU8(2, 6);
        // Byte 4 counts the bytes that follow it: 36 - 5 = 31.
        r.setU8(4, 31);
        std::string vendor = drive ? drive->vendor : "SIMVEND";
        // The field is 8 bytes wide and padded with spaces. The resize also cuts longer names, so
        // the copy below has exactly 8 bytes to read.
        vendor.resize(8, ' ');
        std::memcpy(page.data() + 8, vendor.data(), 8);
        r.setText(16, 16, drive ? drive->product : "SIM-BACKPLANE");
        // The low six bits of byte 2 are the page code and the top two select the kind of value,
        // so 0x4D and 0x0D both ask for this page.
        r.setText(32, 4, drive ? drive->revision : "0100");
    } else if (op == 0x4D && (req.cdb[2] & 0x3F) == 0x0D) {
        // Temperature log page: current and reference temperature.
        page.assign(16, 0);
        page[0] = 0x0D;
        // The length excludes the 4-byte header. Two parameters follow, each with 4 bytes of
        // header and a 2-byte value, which makes 12. The values are big-endian, so each
        // temperature sits in the second byte of its value.
        page[3] = 12;
        page[6] = 0x03;
        page[7] = 2;
        page[9] = temperature;
        page[11] = 1;
        page[12] = 0x03;
        page[13] = 2;
        page[15] = 60;
    } else {
        return kStatusNotSupported;
    }
    req.answer(page);
    return kStatusOk;
}

} // namespace drovexsim
