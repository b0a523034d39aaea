#pragma once

// A BKControllerAccess that answers canned records and statuses, and a
// builder of the records of one typical Brimlok controller.

#include "plugins/family/common/BKControllerAccess.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace bktest {

using plugins::bk::Bytes;

// One canned answer: the record (copied into the caller's buffer, as much as
// fits, or handed over whole for allocated lists) and the status.
struct Answer {
    Bytes record;
    int status = 0;
};

class FakeBKAccess : public plugins::bk::BKControllerAccess {
public:
    // Answers by entry name ("getControllerInfo", ...); a missing entry answers 5.
    std::map<std::string, Answer> answers;
    std::map<std::uint16_t, Answer> drives;       // getPhysicalDeviceInfo by device id
    std::map<std::uint8_t, Answer> logicalDrives; // getLogicalDriveInfo by target id
    // Child documents by path; a missing path answers 404 and {}.
    std::map<std::string, json::Object> children;
    std::vector<std::string> calls; // entry names in call order
    std::vector<std::string> childPaths;
    std::vector<json::Object> childRequests;
    // getErrorDesc texts by status; others "Error".
    std::map<int, std::string> errorTexts;

    int getControllerInfo(Bytes& r) override { return fixed("getControllerInfo", r); }
    int getControllerProp(Bytes& r) override { return fixed("getControllerProp", r); }
    int getControllerTime(Bytes& r) override { return fixed("getControllerTime", r); }
    int getControllerPersonalityInfo(Bytes& r) override { return fixed("getControllerPersonalityInfo", r); }
    int getPCIInfo(Bytes& r) override { return fixed("getPCIInfo", r); }
    int getControllerPCIOEMInfo(Bytes& r) override { return fixed("getControllerPCIOEMInfo", r); }
    int getControllerBIOSData(Bytes& r) override { return fixed("getControllerBIOSData", r); }
    int getMfcDefaults(Bytes& r) override { return fixed("getMfcDefaults", r); }
    int getControllerMFCMFG(Bytes& r) override { return fixed("getControllerMFCMFG", r); }
    int getPatrolReadProperties(Bytes& r) override { return fixed("getPatrolReadProperties", r); }
    int getPatrolReadPropertiesEXT(Bytes& r) override { return fixed("getPatrolReadPropertiesEXT", r); }
    int getCCScheduleProperties(Bytes& r) override { return fixed("getCCScheduleProperties", r); }
    int getCCSchedulePropertiesEXT(Bytes& r) override { return fixed("getCCSchedulePropertiesEXT", r); }
    int getControllerKeyId(Bytes& r) override { return fixed("getControllerKeyId", r); }
    int getControllerAutoConfig(Bytes& r) override { return fixed("getControllerAutoConfig", r); }
    int getControllerProfileInfo(Bytes& l) override { return allocated("getControllerProfileInfo", l); }
    int getPhysicalDevicesList(Bytes& l) override { return allocated("getPhysicalDevicesList", l); }
    int getPhysicalDeviceInfo(std::uint16_t id, Bytes& r) override;
    int getLogicalDriveList(Bytes& r) override { return fixed("getLogicalDriveList", r); }
    int getLogicalDriveInfo(std::uint8_t id, Bytes& r) override;
    int getEnclosureList(Bytes& r) override { return fixed("getEnclosureList", r); }
    int getEnclosureListExt(Bytes& l) override { return allocated("getEnclosureListExt", l); }
    int readConfigAfterImport(Bytes& c) override { return allocated("readConfigAfterImport", c); }
    int getDriverVersion(Bytes& r) override { return fixed("getDriverVersion", r); }
    int getLaneConnections(Bytes& r) override { return fixed("getLaneConnections", r); }
    std::string errorText(int status) override;
    // The states of the canned drive-group list among `children`, as the
    // list shows them.
    std::vector<std::string> driveGroupHealthStates(const std::string& serverId,
                                                    const std::string& controllerText) override;
    // The "count" of the canned enclosures list among `children`.
    std::uint32_t listedEnclosureCount(const std::string& serverId,
                                       const std::string& controllerText) override;
    // Always false: the drive list is read from its canned answer among `children`.
    bool listedDiskIds(const std::string&, std::uint16_t, std::vector<std::uint16_t>&) override
    {
        return false;
    }
    // The counts of the canned device summary among `children`.
    bool deviceSummaryCounts(const std::string& controllerText, std::uint32_t& disks,
                             std::uint32_t& backplanes) override;
    // The canned health child among `children`, asked as the health resource
    // is asked (its path and body among `childPaths` and `childRequests`).
    http::HTTPCommand::HTTPStatus_ controllerHealth(const std::string& serverId,
                                                    const std::string& controllerText, const std::string& uri,
                                                    const std::string& uriPrefix,
                                                    json::Object& response) override;
    // The canned list among `children` at the list's path.
    http::HTTPCommand::HTTPStatus_ physicalDeviceList(const std::string& serverId,
                                                      const std::string& controllerText,
                                                      json::Object& response) override;

    bool called(const std::string& entry) const;

private:
    // A request for `path` answered from `children` (404 for any other path).
    http::HTTPCommand::HTTPStatus_ runChild(const std::string& path, const json::Object& request,
                                            json::Object& response);
    int fixed(const std::string& entry, Bytes& record);
    int allocated(const std::string& entry, Bytes& list);
};

// The records of a typical Brimlok controller with memory (kind "BK"): 4
// drives and one enclosure, 2 virtual drives, patrol read and consistency
// check scheduled, a cluster peer, and the health and drive-group children.
FakeBKAccess typicalController();

// Record editing helpers.
Bytes& record(FakeBKAccess& access, const std::string& entry);

} // namespace bktest
