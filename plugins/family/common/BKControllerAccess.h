#pragma once

// What the Brimlok controller document reads from outside the plugin: the
// command-table reads of one controller, what it states of the controller's
// other resources, and the in-process child requests.
// The handler uses the implementation over the repository's command table;
// tests hand in canned records.
//
// Every read fills the caller's buffer (sized to the record; what the read
// does not set is zero, so one buffer serves several reads) and returns 0
// or the repository's status. Records that the repository allocates (drive
// list, extended enclosure list, configurations, profiles) come back as a
// byte vector that holds exactly the allocated block.

#include "controllerlib/records/PhysicalDrive.h"
#include "http/HTTPCommand.h"
#include "json/Object.h"

#include <cstdint>
#include <string>
#include <vector>

namespace plugins {
namespace bk {

using Bytes = std::vector<std::uint8_t>;

class BKControllerAccess {
public:
    virtual ~BKControllerAccess() = default;

    virtual int getControllerInfo(Bytes& record) = 0;            // slot 2
    virtual int getControllerProp(Bytes& record) = 0;            // slot 3
    virtual int getControllerTime(Bytes& record) = 0;            // slot 5
    virtual int getControllerPersonalityInfo(Bytes& record) = 0; // slot 7
    virtual int getPCIInfo(Bytes& record) = 0;                   // slot 13
    virtual int getControllerPCIOEMInfo(Bytes& record) = 0;      // slot 14
    virtual int getControllerBIOSData(Bytes& record) = 0;        // slot 15
    virtual int getMfcDefaults(Bytes& record) = 0;               // slot 16
    virtual int getControllerMFCMFG(Bytes& record) = 0;          // slot 18, selector 0
    virtual int getPatrolReadProperties(Bytes& record) = 0;      // slot 32
    virtual int getPatrolReadPropertiesEXT(Bytes& record) = 0;   // slot 33
    virtual int getCCScheduleProperties(Bytes& record) = 0;      // slot 40
    virtual int getCCSchedulePropertiesEXT(Bytes& record) = 0;   // slot 41
    virtual int getControllerKeyId(Bytes& record) = 0;           // slot 49, flag 0, device 0xFFFF
    virtual int getControllerAutoConfig(Bytes& record) = 0;      // slot 57, flag 0, mode 0
    virtual int getControllerProfileInfo(Bytes& list) = 0;       // slot 59
    virtual int getPhysicalDevicesList(Bytes& list) = 0;         // slots 63/64
    virtual int getPhysicalDeviceInfo(std::uint16_t deviceId, Bytes& record) = 0; // slot 65
    virtual int getLogicalDriveList(Bytes& record) = 0;                           // slot 100
    virtual int getLogicalDriveInfo(std::uint8_t targetId, Bytes& record) = 0;    // slot 101
    virtual int getEnclosureList(Bytes& record) = 0;                              // slot 135
    virtual int getEnclosureListExt(Bytes& list) = 0;                             // slots 136/137
    virtual int readConfigAfterImport(Bytes& config) = 0;                         // slots 158/152, index 255
    virtual int getDriverVersion(Bytes& record) = 0;                              // slot 172
    virtual int getLaneConnections(Bytes& record) = 0;                            // slot 184

    // The drive record of `deviceId` (drovex::pdinfo::kSize bytes) as
    // getPhysicalDeviceInfo reads it, without a copy where the access keeps
    // it; `status` is that of its read. Valid until the next call.
    virtual const Bytes& driveRecord(std::uint16_t deviceId, int& status)
    {
        m_lastDriveRecord.assign(drovex::pdinfo::kSize, 0);
        status = getPhysicalDeviceInfo(deviceId, m_lastDriveRecord);
        return m_lastDriveRecord;
    }

    // The command table's text of a repository status (slot 169).
    virtual std::string errorText(int status) = 0;

    // The health state text of every drive group that the controller's
    // drive-group list (GET /servers/<serverId>/controllers/<controllerText>/drivegroups)
    // shows, in its order; "" for a group whose health has no state text.
    virtual std::vector<std::string> driveGroupHealthStates(const std::string& serverId,
                                                            const std::string& controllerText) = 0;

    // The number of enclosures that the controller's enclosures list
    // (GET /servers/<serverId>/controllers/<controllerText>/enclosures)
    // counts; 0 when the list answers no count.
    virtual std::uint32_t listedEnclosureCount(const std::string& serverId,
                                               const std::string& controllerText) = 0;

    // The device id of every disk that the controller's drive list
    // (GET /servers/<serverId>/controllers/<controllerId>/physicalDevices)
    // shows, in its order, read from the list's records; false when only the
    // list's own answer can tell (`deviceIds` unchanged).
    virtual bool listedDiskIds(const std::string& serverId, std::uint16_t controllerId,
                               std::vector<std::uint16_t>& deviceIds) = 0;

    // The disks and the backplanes that the controller's device summary
    // (GET /controller/<controllerText>/physicaldevices) counts; false when
    // the summary answers no counts.
    virtual bool deviceSummaryCounts(const std::string& controllerText, std::uint32_t& disks,
                                     std::uint32_t& backplanes) = 0;

    // The controller's health with its issues, as the health resource answers
    // POST <uriPrefix>/servers/<serverId>/controllers/<controllerText>/health
    // for the controller at `uri` with details (its answer in `response`),
    // computed from the drive records this access reads for the document.
    virtual http::HTTPCommand::HTTPStatus_
    controllerHealth(const std::string& serverId, const std::string& controllerText, const std::string& uri,
                     const std::string& uriPrefix, json::Object& response) = 0;

    // The physical-devices list of server `serverId`'s controller
    // `controllerText` (as a path names them) as its GET answers it, for a
    // list that listedDiskIds could not read; `response` is replaced by the
    // list's answer.
    virtual http::HTTPCommand::HTTPStatus_ physicalDeviceList(const std::string& serverId,
                                                              const std::string& controllerText,
                                                              json::Object& response) = 0;

private:
    Bytes m_lastDriveRecord; // the record driveRecord read last
};

} // namespace bk
} // namespace plugins
