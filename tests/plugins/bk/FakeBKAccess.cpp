/*
 * Stands in for a controller: calls are answered from maps that a test fills, and
 * typicalController supplies a ready set of them. Record getters go through fixed, which keeps the
 * size of the caller's buffer, or allocated, which replaces the caller's list; both log the entry
 * name before looking it up. Child documents are a separate path: runChild logs to childPaths and
 * childRequests, while the count and health-state readers look into children directly and log
 * nothing. Answers, drives and logical drives must agree on ids, since a list only names the
 * devices whose records are then asked for one by one.
 */
#include "FakeBKAccess.h"

#include "support/FakeDriveList.h"

#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/LogicalDrive.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "json/Elements.h"

#include <algorithm>

namespace bktest {

using namespace drovex;

namespace {

// Status for an entry that has no canned answer. An unknown drive or logical drive id gives 12
// instead, so a test can tell the two cases apart.
const int NOT_SUPPORTED = 5;

// Keeps the size of the target: a longer source is cut and a shorter one leaves zeros behind it.
// With 4 source bytes and a 10-byte buffer, 4 are copied and 6 stay zero; an empty buffer receives
// nothing.
void copyInto(const Bytes& from, Bytes& to)
{
    std::fill(to.begin(), to.end(), 0);
    std::copy_n(from.begin(), std::min(from.size(), to.size()), to.begin());
}

// Writes through the returned record land in the vector's own bytes, so the vector must have its
// full size before this call and must not be resized while the record is in use.
MutableRecord edit(Bytes& b)
{
    return MutableRecord(b.data(), b.size());
}

// Starts from a zeroed record, so a field that is not set below reads as 0. Changing a value here
// changes the expected documents built from it.
Bytes ctrlInfoRecord()
{
    Bytes b(ctrlinfo::kSize, 0);
    MutableRecord r = edit(b);
    r.set(ctrlinfo::kPciVendorId, 0x1000);
    r.set(ctrlinfo::kPciDeviceId, 0x0016);
    r.set(ctrlinfo::kPciSubVendorId, 0x1d2c);
    r.set(ctrlinfo::kPciSubDeviceId, 0x005d);
    r.setBytes(ctrlinfo::kPciChipRevision.offset, "C0", 2);
    r.set(ctrlinfo::kHostInterfacePcie, 1);
    r.set(ctrlinfo::kHostInterfaceMaxPciLinkSpeed, 3);
    r.set(ctrlinfo::kHostInterfacePciLinkSpeed, 2);
    r.set(ctrlinfo::kHostPortCount, 1);
    r.set(ctrlinfo::kHostPortAddr0, 0x500605B00D3A6C10ull);
    r.set(ctrlinfo::kDeviceInterfaceBits, 0x78); // SATA 3G, SAS 6G, SAS 12G, SATA 6G

    // The third name has blanks around it, and the fourth repeats the first in lower case with
    // another version, so code that trims names or looks them up regardless of case meets both
    // situations.
    const char* names[] = {"APP", "BIOS", " NVDT ", "app", "BOOT"};
    const char* versions[] = {"4.740.00-8452", "7.21.0.0", "6.1.0.2", "9.9.9", "1.0.0"};
    // The count must match the length of both arrays above, because the loop and any reader of the
    // record step through that many components.
    r.set(ctrlinfo::kImageComponentCount, 5);
    for (std::size_t i = 0; i < 5; ++i) {
        // Field offsets are relative to one component, so each is added to this base; for i = 2
        // the base lies two component sizes past the start of the table.
        std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
        r.setText(base + ctrlinfo::kImageComponentName.offset, ctrlinfo::kImageComponentName.width, names[i]);
        r.setText(base + ctrlinfo::kImageComponentVersion.offset, ctrlinfo::kImageComponentVersion.width,
                  versions[i]);
        r.setText(base + ctrlinfo::kImageComponentBuildDate.offset, ctrlinfo::kImageComponentBuildDate.width,
                  i == 1 ? "Mar 16 2017" : "Mar 15 2017");
        r.setText(base + ctrlinfo::kImageComponentBuildTime.offset, ctrlinfo::kImageComponentBuildTime.width,
                  "15:51:25");
    }
    r.set(ctrlinfo::kMaxArms, 32);
    r.set(ctrlinfo::kMaxSpans, 8);
    r.set(ctrlinfo::kMaxArrays, 128);
    r.set(ctrlinfo::kMaxLDs, 64);
    r.setText(ctrlinfo::kProductName, "Brimlok RAID 7720");
    r.setText(ctrlinfo::kSerialNo, "BRA1234567");
    r.set(ctrlinfo::kHwPresent, 0x0C37); // energy pack, alarm, NVRAM, memory, flash, both sensors
    r.set(ctrlinfo::kNvramSize, 32);
    r.set(ctrlinfo::kMemorySize, 4096);
    r.set(ctrlinfo::kFlashSize, 16);
    r.set(ctrlinfo::kClusterPermitted, 2);
    r.set(ctrlinfo::kAdapterOperationsRevertibleHotSpare, 1);
    r.set(ctrlinfo::kAdapterOperationsSupportEKM, 1);
    r.set(ctrlinfo::kLdOperationsSupportHideVD, 1);
    r.set(ctrlinfo::kPdOperationsSupportPowerState, 1);
    r.set(ctrlinfo::kAdapterStatusLockKeyAssigned, 1);

    r.set(ctrlinfo::kCtrlPropPredFailPollInterval, 300);
    // The five rates all differ, so a section that reads the wrong one produces a visibly
    // different document.
    r.set(ctrlinfo::kCtrlPropRebuildRate, 30);
    r.set(ctrlinfo::kCtrlPropPatrolReadRate, 20);
    r.set(ctrlinfo::kCtrlPropBgiRate, 31);
    r.set(ctrlinfo::kCtrlPropCcRate, 32);
    r.set(ctrlinfo::kCtrlPropReconRate, 33);
    r.set(ctrlinfo::kCtrlPropCacheFlushInterval, 4);
    r.set(ctrlinfo::kCtrlPropSpinupDriveCount, 2);
    r.set(ctrlinfo::kCtrlPropSpinupDelay, 12);
    r.set(ctrlinfo::kCtrlPropCoercionMode, 1);
    r.set(ctrlinfo::kCtrlPropRestoreHotSpareOnInsertion, 1);
    r.set(ctrlinfo::kCtrlPropMaintainPdFailHistory, 1);
    r.set(ctrlinfo::kCtrlPropLoadBalanceMode, 0);
    r.set(ctrlinfo::kOnOffProperties, 0x42042); // HDD auto copyback, SSD patrol read, JBOD, global spares
    r.set(ctrlinfo::kCtrlPropSpinDownTime, 30);
    r.set(ctrlinfo::kCtrlPropDefaultLdPSPolicy, 2);
    r.set(ctrlinfo::kCtrlPropSpinupEnclDriveCount, 4);
    r.set(ctrlinfo::kCtrlPropSpinupEnclDelay, 6);
    r.setText(ctrlinfo::kPackageVersion, "24.21.0-0100");
    r.set(ctrlinfo::kMaxPds, 240);
    r.set(ctrlinfo::kMaxDedHSPs, 16);
    r.set(ctrlinfo::kMaxGlobalHSPs, 17);
    r.set(ctrlinfo::kDdfSize, 512);
    r.set(ctrlinfo::kMaxLdsPerArray, 16);
    r.set(ctrlinfo::kLockKeyBinding, 1);
    r.set(ctrlinfo::kMaxConfigurableSSCSize, 512);
    r.set(ctrlinfo::kCurrentSSCsize, 128);
    r.set(ctrlinfo::kCacheMemorySize, 4000);
    r.set(ctrlinfo::kAdapterOperations2SupportResetNow, 1);
    r.set(ctrlinfo::kAdapterOperations2SupportJBOD, 1);
    r.set(ctrlinfo::kTemperatureROC, 55);
    r.set(ctrlinfo::kTemperatureCtrl, 45);
    r.set(ctrlinfo::kMaxConfigurablePds, 200);
    r.set(ctrlinfo::kMaxTransportableLds, 8);
    r.set(ctrlinfo::kClusterWord, 0x9); // peer present, firmware differs
    // 0xFF occurs at index 2, between other bytes, and again from index 5 to the end. Stopping at
    // the first 0xFF would leave 2 bytes, while dropping just the trailing run leaves 5.
    const std::uint8_t clusterId[16] = {0x00, 0x0A, 0xFF, 0x10, 0xAB, 0xFF, 0xFF, 0xFF,
                                        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    r.setBytes(ctrlinfo::kClusterId.offset, clusterId, sizeof clusterId);
    r.set(ctrlinfo::kAdapterOperations3SupportPersonalityChange, 1);
    r.set(ctrlinfo::kAdapterOperations3SupportExtendedSchedules, 1);
    r.set(ctrlinfo::kAdapterOperations5SupportProfileChange, 1);
    return b;
}

// Builds the record of one drive, with its size in blocks of 512 bytes: 1171062784 blocks come to
// 599584145408 bytes, about 600 GB.
Bytes pdInfo(std::uint16_t state, std::uint64_t blocks, bool foreign = false, bool epd = false)
{
    Bytes b(pdinfo::kSize, 0);
    MutableRecord r = edit(b);
    r.set(pdinfo::kFwState, state);
    r.set(pdinfo::kIsForeign, foreign ? 1 : 0);
    r.set(pdinfo::kCoercedSize, blocks);
    r.set(pdinfo::kUserDataBlockSize, 512);
    r.set(pdinfo::kIsEpd, epd ? 1 : 0);
    return b;
}

} // namespace

// A missing entry is created with status 0 and an empty record, so merely asking for it turns the
// answer from status 5 into a success. The reference stays valid while other entries are added,
// because std::map does not move its elements; typicalController relies on this.
Bytes& record(FakeBKAccess& access, const std::string& entry)
{
    return access.answers[entry].record;
}

// The record is copied even when the canned status is an error, so a test can pair a failure with
// data. A missing entry zeroes the buffer, so nothing from an earlier call remains in it.
int FakeBKAccess::fixed(const std::string& entry, Bytes& record)
{
    calls.push_back(entry);
    auto it = answers.find(entry);
    if (it == answers.end()) {
        std::fill(record.begin(), record.end(), 0);
        return NOT_SUPPORTED;
    }
    copyInto(it->second.record, record);
    return it->second.status;
}

// Here the list takes the size of the canned record, so that record must be exactly as long as its
// contents need. Any status other than 0 hands back an empty list, even if a record was canned.
int FakeBKAccess::allocated(const std::string& entry, Bytes& list)
{
    calls.push_back(entry);
    auto it = answers.find(entry);
    if (it == answers.end()) {
        list.clear();
        return NOT_SUPPORTED;
    }
    list = it->second.status == 0 ? it->second.record : Bytes();
    return it->second.status;
}

int FakeBKAccess::getPhysicalDeviceInfo(std::uint16_t id, Bytes& r)
{
    // The id becomes part of the logged name, so a test has to look for "getPhysicalDeviceInfo:8",
    // not for the bare entry name.
    calls.push_back("getPhysicalDeviceInfo:" + std::to_string(id));
    auto it = drives.find(id);
    if (it == drives.end()) {
        std::fill(r.begin(), r.end(), 0);
        return 12;
    }
    copyInto(it->second.record, r);
    return it->second.status;
}

int FakeBKAccess::getLogicalDriveInfo(std::uint8_t id, Bytes& r)
{
    // The 8-bit id is promoted to int by to_string, so target 1 is logged as the digit "1" and not
    // as a control character.
    calls.push_back("getLogicalDriveInfo:" + std::to_string(id));
    auto it = logicalDrives.find(id);
    if (it == logicalDrives.end()) {
        std::fill(r.begin(), r.end(), 0);
        return 12;
    }
    copyInto(it->second.record, r);
    return it->second.status;
}

std::string FakeBKAccess::errorText(int status)
{
    auto it = errorTexts.find(status);
    return it != errorTexts.end() ? it->second : "Error";
}

// Sends an empty request body. The path is matched exactly, including the capital D in
// physicalDevices, and a test must add that child itself, as typicalController does not.
http::HTTPCommand::HTTPStatus_ FakeBKAccess::physicalDeviceList(const std::string& serverId,
                                                                const std::string& controllerText,
                                                                json::Object& response)
{
    return runChild("/servers/" + serverId + "/controllers/" + controllerText + "/physicalDevices",
                    json::Object(), response);
}

// Logs the path and the request together before the lookup, so entry i of childPaths belongs to
// entry i of childRequests even when the answer is 404. The response is replaced as a whole, so
// nothing the caller had in it survives.
http::HTTPCommand::HTTPStatus_ FakeBKAccess::runChild(const std::string& path, const json::Object& request,
                                                      json::Object& response)
{
    childPaths.push_back(path);
    childRequests.push_back(request);
    auto it = children.find(path);
    if (it == children.end()) {
        response = json::Object();
        return http::HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND;
    }
    response = it->second;
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ FakeBKAccess::controllerHealth(const std::string& serverId,
                                                              const std::string& controllerText,
                                                              const std::string& uri,
                                                              const std::string& /*uriPrefix*/,
                                                              json::Object& response)
{
    // The body is kept in childRequests, where a test can check these three members.
    json::Object request;
    request["uri"] = json::String(uri);
    request["type"] = json::String("CONTROLLER");
    request["details"] = json::Boolean(true);
    return runChild("/servers/" + serverId + "/controllers/" + controllerText + "/health", request, response);
}

// Returns false and leaves both counts untouched when the summary is missing. If it exists, a
// member that is absent or not a number counts as 0 and the result is still true.
bool FakeBKAccess::deviceSummaryCounts(const std::string& controllerText, std::uint32_t& disks,
                                       std::uint32_t& backplanes)
{
    // This key starts with the singular "/controller/", has no server part and is all lower case,
    // unlike the other children's paths; a summary stored under another spelling is not found.
    auto summary = children.find("/controller/" + controllerText + "/physicaldevices");
    if (summary == children.end()) {
        return false;
    }
    const auto count = [&](const char* name) -> std::uint32_t {
        const json::UnknownElement member = summary->second[std::string(name)];
        return member.Is<json::Number>() ? static_cast<std::uint32_t>(member.CastTo<json::Number>().Value())
                                         : 0;
    };
    disks = count("physicalDiskCount");
    backplanes = count("backPlaneCount");
    return true;
}

// A missing list, a missing count and a count of 0 all give 0, so the caller cannot tell them
// apart.
std::uint32_t FakeBKAccess::listedEnclosureCount(const std::string& serverId,
                                                 const std::string& controllerText)
{
    auto list = children.find("/servers/" + serverId + "/controllers/" + controllerText + "/enclosures");
    if (list == children.end()) {
        return 0;
    }
    const json::UnknownElement count = list->second[std::string("count")];
    return count.Is<json::Number>() ? static_cast<std::uint32_t>(count.CastTo<json::Number>().Value()) : 0;
}

std::vector<std::string> FakeBKAccess::driveGroupHealthStates(const std::string& serverId,
                                                              const std::string& controllerText)
{
    std::vector<std::string> states;
    auto list = children.find("/servers/" + serverId + "/controllers/" + controllerText + "/drivegroups");
    if (list == children.end()) {
        return states;
    }
    json::UnknownElement values = list->second[std::string("values")];
    if (!values.Is<json::Array>()) {
        return states;
    }
    for (json::UnknownElement element : values.CastTo<json::Array>()) {
        const json::UnknownElement state = element["properties"]["health"]["state"];
        // A group without a text state still adds an empty string, so the result has one entry for
        // each group, in list order.
        states.push_back(state.Is<json::String>() ? state.CastTo<json::String>().Value() : std::string());
    }
    return states;
}

bool FakeBKAccess::called(const std::string& entry) const
{
    return std::find(calls.begin(), calls.end(), entry) != calls.end();
}

// Every record is sized before it is edited, and lists are made just long enough for their
// entries. Two entries get no answer, getEnclosureListExt and getLaneConnections, and so give
// status 5. The device summary, enclosure list and physical device children are absent too, so
// deviceSummaryCounts gives false, listedEnclosureCount 0 and physicalDeviceList 404 until a test
// adds them. The result is returned by value, so a test may alter its own copy freely.
FakeBKAccess typicalController()
{
    FakeBKAccess a;
    a.answers["getControllerInfo"].record = ctrlInfoRecord();

    Bytes& mfc = record(a, "getMfcDefaults");
    mfc.assign(mfcdefaults::kSize, 0);
    edit(mfc).set(mfcdefaults::kSasAddress, 0x500605B00D3A6C00ull);
    edit(mfc).set(mfcdefaults::kDriveActivityLed, 1);
    edit(mfc).set(mfcdefaults::kFlags, 0x280); // shield state, emergency spares; best IOPS

    Bytes& mfg = record(a, "getControllerMFCMFG");
    mfg.assign(mfcmfg::kSize, 0);
    // Three numbers are packed into one: 21 from bit 9, 3 from bit 5 and 15 in the lowest five
    // bits give 10752 + 96 + 15 = 10863.
    edit(mfg).set(mfcmfg::kMfgDate, (21u << 9) | (3u << 5) | 15u);
    edit(mfg).set(mfcmfg::kReworkDate, (22u << 9) | (11u << 5) | 2u);

    Bytes& personality = record(a, "getControllerPersonalityInfo");
    personality.assign(personalityinfo::kSize, 0);
    edit(personality).set(personalityinfo::kCurrentMode, 1);
    edit(personality).set(personalityinfo::kPendingMode, 2);

    Bytes& autoCfg = record(a, "getControllerAutoConfig");
    autoCfg.assign(autoconfig::kSize, 0);
    edit(autoCfg).set(autoconfig::kAutoCfgOption, 2);

    Bytes& profiles = record(a, "getControllerProfileInfo");
    // Room for the header and exactly two entries; the entry count set below and the loop bound
    // must change with it.
    profiles.assign(profilelist::kHeaderSize + 2 * profilelist::kEntrySize, 0);
    edit(profiles).set(profilelist::kCurrentProfileId, 2);
    edit(profiles).set(profilelist::kEntryCount, 2);
    for (std::uint16_t i = 0; i < 2; ++i) {
        MutableRecord e(profiles.data() + profilelist::kHeaderSize + i * profilelist::kEntrySize,
                        profilelist::kEntrySize);
        e.set(profilelist::kProfileId, i + 1u);
        e.set(profilelist::kPersonalityMode, 1);
        // The profiles differ in id and in this limit: id 1 allows 240 devices and id 2, the
        // current one, allows 239, so mixing them up shows.
        e.set(profilelist::kMaxPhysicalDevices, 240 - i);
        e.set(profilelist::kMaxVirtualDrives, 64);
        e.set(profilelist::kMaxSataDevices, 120);
        e.set(profilelist::kMaxPcieDevices, 0);
        e.set(profilelist::kIsCompatibleWithCurTopology, 1);
    }

    Bytes& pci = record(a, "getPCIInfo");
    pci.assign(pciinfo::kSize, 0);
    edit(pci).set(pciinfo::kBusNumber, 0x3b);
    edit(pci).set(pciinfo::kDeviceNumber, 0);
    edit(pci).set(pciinfo::kFunctionNumber, 1);

    Bytes& oem = record(a, "getControllerPCIOEMInfo");
    oem.assign(pcioeminfo::kSize, 0);
    edit(oem).set(pcioeminfo::kOemId, 3);
    edit(oem).set(pcioeminfo::kSubOemId, 7);

    // An enclosure's own entry, two online drives, an unconfigured one, a
    // foreign one that an import takes, and a foreign non-disk device.
    a.answers["getPhysicalDevicesList"].record = testsupport::driveListRecord(
        {{252, 252, 13}, {8, 252, 0}, {9, 252, 0}, {10, 252, 0}, {11, 252, 0}, {40, 252, 3}});
    a.drives[8].record = pdInfo(kPdOnline, 1171062784);
    a.drives[9].record = pdInfo(kPdOnline, 1171062784);
    a.drives[10].record = pdInfo(kPdUnconfiguredGood, 2343174144);
    a.drives[11].record = pdInfo(kPdUnconfiguredGood, 1953525168, true);
    a.drives[40].record = pdInfo(kPdUnconfiguredGood, 0, true);

    Bytes& config = record(a, "readConfigAfterImport");
    config.assign(configdata::kHeaderSize + configdata::kArraySizeLegacy, 0);
    // Taken from the buffer itself, so it has to follow the assign that sets the length.
    edit(config).set(configdata::kSize, config.size());
    edit(config).set(configdata::kArrayCount, 1);
    edit(config).set(configdata::kArraySize, configdata::kArraySizeLegacy);
    {
        // A record of its own for the array, since the array's field offsets count from the start
        // of the array and not of the whole configuration.
        MutableRecord array(config.data() + configdata::kHeaderSize, configdata::kArraySizeLegacy);
        array.set(configdata::kArrayNumDrives, 1);
        // The single member is drive 11, which is foreign; drive 40 is foreign as well but is not
        // listed here.
        array.setU16(configdata::kArrayMembers, 11);
    }

    Bytes& lds = record(a, "getLogicalDriveList");
    lds.assign(ldlist::kSize, 0);
    edit(lds).set(ldlist::kCount, 3);
    for (std::uint8_t i = 0; i < 3; ++i) {
        // The same i is the target id in the list and the key in logicalDrives, so each listed
        // volume has a record. Volume 0 is optimal and volume 1 degraded.
        edit(lds).setU8(ldlist::kEntries + i * ldlist::kEntrySize, i);
        Bytes ld(ldinfo::kSize, 0);
        edit(ld).set(ldinfo::kState, i == 1 ? kLdDegraded : kLdOptimal);
        edit(ld).set(ldinfo::kIsEpd, i == 2 ? 1 : 0); // an EPD volume counts nowhere
        a.logicalDrives[i].record = ld;
    }

    Bytes& encl = record(a, "getEnclosureList");
    encl.assign(encllist::kSize, 0);
    edit(encl).set(encllist::kCount, 2);
    edit(encl).setU8(encllist::kEntries + encllist::kType.offset, kEnclSes);
    // The type offset counts from the start of an entry, so the second entry is reached by adding
    // one entry size.
    edit(encl).setU8(encllist::kEntries + encllist::kEntrySize + encllist::kType.offset, kEnclSgpio);

    Bytes& driver = record(a, "getDriverVersion");
    driver.assign(driverversion::kSize, 0);
    edit(driver).setText(driverversion::kVersion, "07.725.01.00");

    Bytes& time = record(a, "getControllerTime");
    time.assign(ctrltime::kSize, 0);
    // Gives 2015-03-07 09:05:00; month, day, hour, minute and second have one digit, so missing
    // zero padding shows in the text.
    edit(time).set(ctrltime::kYear, 15); // the year less 2000
    edit(time).set(ctrltime::kMonth, 3);
    edit(time).set(ctrltime::kDay, 7);
    edit(time).set(ctrltime::kHour, 9);
    edit(time).set(ctrltime::kMinute, 5);
    edit(time).set(ctrltime::kSecond, 0);

    Bytes& bios = record(a, "getControllerBIOSData");
    bios.assign(biosdata::kSize, 0);
    edit(bios).set(biosdata::kBootDeviceId, 1);
    edit(bios).set(biosdata::kBootMode, 2);
    edit(bios).set(biosdata::kVerboseMode, 1);
    edit(bios).set(biosdata::kMaxExposedDevices, 16);
    edit(bios).set(biosdata::kEkmStatus, 1);
    edit(bios).set(biosdata::kAutoSelectBootDevice, 1);

    Bytes& props = record(a, "getControllerProp");
    props.assign(ctrlprop::kSize, 0);
    edit(props).set(ctrlprop::kSesAssociationByPort, 1);

    // Patrol read: automatic, weekly; the extended view carries the same timing.
    Bytes& patrol = record(a, "getPatrolReadProperties");
    patrol.assign(patrolreadprops::kSize, 0);
    MutableRecord pr = edit(patrol);
    pr.set(patrolreadprops::kMode, 0);
    pr.set(patrolreadprops::kMaxConcurrentDrives, 4);
    pr.set(patrolreadprops::kIncludeSsd, 1);
    pr.set(patrolreadprops::kStartTime, 86400);
    // 604800 seconds are 7 times 86400, hence weekly.
    pr.set(patrolreadprops::kInterval, 604800);
    pr.set(patrolreadprops::kExtStartTime, 86400);
    pr.set(patrolreadprops::kExtInterval, 604800);
    // This is a copy, made once all the fields are set; a test that later changes one of the two
    // answers must change the other as well if they are to agree.
    a.answers["getPatrolReadPropertiesEXT"].record = patrol;

    Bytes& cc = record(a, "getCCScheduleProperties");
    cc.assign(ccscheduleprops::kSize, 0);
    MutableRecord cr = edit(cc);
    cr.set(ccscheduleprops::kMode, 1);
    cr.set(ccscheduleprops::kMaxConcurrentDrives, 2);
    cr.set(ccscheduleprops::kStartTime, 3600);
    // 2592000 seconds are 30 days of 86400, so this interval differs from the weekly patrol read.
    cr.set(ccscheduleprops::kInterval, 2592000);
    cr.set(ccscheduleprops::kExtStartTime, 3600);
    cr.set(ccscheduleprops::kExtInterval, 2592000);
    a.answers["getCCSchedulePropertiesEXT"].record = cc;

    Bytes& key = record(a, "getControllerKeyId");
    key.assign(keyid::kSize, 0);
    edit(key).setText(keyid::kText, "BKKEY-0001");

    json::Object health;
    health["status"][0]["code"] = json::Number(0);
    health["status"][0]["description"] = json::String("success");
    health["value"]["state"] = json::String("OPTIMAL");
    // The key must equal the path controllerHealth builds, here for server "abc" and controller
    // "0", the same ids that SectionRun uses.
    a.children["/servers/abc/controllers/0/health"] = health;

    json::Object groups;
    // OPTIMAL appears twice, so code that counts groups by state has one state with more than one
    // group, and the order shows whether positions are kept.
    const char* states[] = {"OPTIMAL", "NEED-ATTENTION", "CRITICAL", "OPTIMAL", "UNKNOWN"};
    for (std::size_t i = 0; i < 5; ++i) {
        groups["values"][i]["properties"]["health"]["state"] = json::String(states[i]);
    }
    a.children["/servers/abc/controllers/0/drivegroups"] = groups;
    return a;
}

} // namespace bktest
