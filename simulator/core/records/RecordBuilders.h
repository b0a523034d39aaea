#pragma once

// Builders of the controller records the simulator answers, each from the
// model. Every builder returns the whole record; the request copies as much
// as the caller's buffer holds.

#include "simulator/core/Model.h"

#include "controllerlib/EventRecords.h"
#include "controllerlib/RecordAccess.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace drovexsim {

using Bytes = std::vector<std::uint8_t>;

// Copies as much of `from` as fits into `to`.
inline void copyPrefix(const Bytes& from, Bytes& to)
{
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

// Controller
Bytes buildCtrlInfo(const Controller& c);
// The fields a GX3 controller shows differently (GxControllerRecords.cpp).
void writeGxControllerInfo(const Controller& c, const drovex::MutableRecord& r);
// The fields GX2 and ZQ controllers show differently (Gx2ZqControllerRecords.cpp).
void writeGx2ControllerInfo(const Controller& c, const drovex::MutableRecord& r);
void writeZqControllerInfo(const Controller& c, const drovex::MutableRecord& r);
Bytes buildCtrlProp(const Controller& c);
Bytes buildPciInfo(const Controller& c);
Bytes buildCtrlTime(const Controller& c);
Bytes buildDriverVersion(const Controller& c);
Bytes buildAlarmState(const Controller& c);
// The configuration fields of CtrlInfo (levels offered, drive counts, stripe
// codes) and of the manufacturing defaults (a new virtual drive's policies)
// of a main-edition controller (ConfigurationCapabilities.cpp).
void writeConfigurationCapabilities(const drovex::MutableRecord& r, const Controller& c);
void writeConfigurationDefaults(const drovex::MutableRecord& r, const Controller& c);
// The same of a GX2 controller (Gx2ConfigurationCapabilities.cpp).
void writeGx2ConfigurationCapabilities(const drovex::MutableRecord& r, const Controller& c);
// Puts the records of the controller's settings (manufacturing data,
// personality, behaviour mode, profiles, OEM ids, BIOS, schedules, key id)
// among its blobs, where the reads and the setters find them;
// blobs of the hardware file win.
void seedSettingsRecords(Controller& c);

// Physical drives (an enclosure's own entry answers like a drive)
Bytes buildPdList(const Controller& c);
Bytes buildPdInfo(const Controller& c, const Drive& d);
// The identity, link, size, power, path and temperature fields of a drive's
// record that its document shows (DriveRecordDetails.cpp).
void writeDriveDetails(const drovex::MutableRecord& r, const Controller& c, const Drive& d);
Bytes buildEnclosurePdInfo(const Controller& c, const Enclosure& e);
Bytes buildPdProgress(const Drive& d);
// The same for a drive of the controller: a copyback's source shows the
// copyback it gives, as its destination does.
Bytes buildPdProgress(const Controller& c, const Drive& d);
// The drive that receives a copyback from `source`; null when none does.
const Drive* copybackDestinationOf(const Controller& c, const Drive& source);

// Logical drives
Bytes buildLdList(const Controller& c);
Bytes buildLdInfo(const Controller& c, const VirtualDrive& v);
Bytes buildLdProgress(const VirtualDrive& v);
// The firmware's primary level of a model level (10, 50, 60: 1, 5, 6 over spans).
std::uint8_t primaryRaidLevel(std::uint8_t level);
// Level, stripe, SSD-cache, encryption and exposed-drive fields of the
// logical-drive record at `at` (LdScanFields.cpp).
void writeLdScanFields(const drovex::MutableRecord& r, std::size_t at, const VirtualDrive& v);
// Policies, conditions and states of the logical-drive record at `at`
// (LdDocumentFields.cpp).
void writeLdDocumentFields(const drovex::MutableRecord& r, std::size_t at, const VirtualDrive& v);
// LDInfo's first 256 bytes: the drive's record in the configuration; then
// its creation time stamp (LdDocumentFields.cpp).
void writeLdInfoConfigRecord(const drovex::MutableRecord& r, const Controller& c, const VirtualDrive& v);
// LDInfo's transport-ready word: bit 2 transport ready (clearing allowed), bit 0 setting allowed.
std::uint32_t transportReadyWord(const Controller& c, const VirtualDrive& v);
// LDInfo's drive-group operation fields: the security, protection-off, hide
// and show bits of its allowed operations and the reconstruction byte
// (LdOperationBits.cpp).
void writeLdOperationBits(const drovex::MutableRecord& r, const Controller& c, const VirtualDrive& v);

// Configuration: `extended` selects the 544-byte array records.
Bytes buildConfigData(const Controller& c, bool extended);
// A configuration of the given arrays and virtual drives (and the controller's spares).
Bytes buildConfigRecord(const Controller& c, const std::vector<DriveGroup>& arrays,
                        const std::vector<VirtualDrive>& vds, bool extended);
Bytes buildConfigAllowedOps(const Controller& c);

// Enclosures
Bytes buildEnclosureList(const Controller& c);
Bytes buildEnclosureListExt(const Controller& c);

// Energy pack
Bytes buildBbuStatus(const Controller& c);
Bytes buildBbuCapacity(const Controller& c);
Bytes buildBbuDesignInfo(const Controller& c);
Bytes buildBbuProperties(const Controller& c);
Bytes buildBbuModes(const Controller& c);
Bytes buildBbuVpd(const Controller& c, std::uint8_t index);
Bytes buildBbuTtyState(const Controller& c);
Bytes buildMfcMfg2(const Controller& c);

// Event log
Bytes buildEventSequenceInfo(const Controller& c);

// TtyLogRecords.cpp: the TTY log a controller starts with, and one chunk of it.
std::string defaultTtyLog(const Controller& c);
Bytes buildTtyLogChunk(const Controller& c, std::uint32_t offset, std::size_t length);
// Up to maxCount details from `start` on that pass the filter.
Bytes buildEventList(const Controller& c, std::uint32_t start, const drovex::EventFilter& filter,
                     std::uint32_t maxCount);
bool eventPassesFilter(const drovex::EventDetail& d, const drovex::EventFilter& filter);

} // namespace drovexsim
