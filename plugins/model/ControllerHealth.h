#pragma once

// The health of a controller as a whole: its own conditions, its drives, its
// virtual drives and its energy pack, rolled up into the health result
// object ("state" and, on request, "details" with the issues). The health
// resource answers it for POST .../health of type "CONTROLLER", and the
// controller documents state it as their "health", with the drive records
// their other members read.

#include "plugins/model/HealthFindings.h"
#include "plugins/model/HealthIssue.h"
#include "plugins/model/SharedRecords.h"
#include "plugins/support/Reply.h"

#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>
#include <vector>

struct _COMMAND_HELPER_INFO;

namespace plugins {
namespace model {

// Where the drive list, the drive records and the virtual-drive records of
// the controller come from.
class DriveRecords {
public:
    virtual ~DriveRecords() = default;
    // The device id of every entry of the drive list, in its order; 0 or
    // the status of the list's read.
    virtual int deviceIds(std::vector<ids::Device>& ids) = 0;
    // The drive record of `deviceId` into `record` (sized to the record,
    // zeros past what the read set); 0 or the status of the read.
    virtual int driveRecord(ids::Device deviceId, std::vector<std::uint8_t>& record) = 0;
    // The same of the virtual drive `targetId`.
    virtual int virtualDriveRecord(ids::Target targetId, std::vector<std::uint8_t>& record) = 0;
    // The firmware state in the drive record of `deviceId`; 0 or the status
    // of the read. Reads the record with driveRecord unless overridden.
    virtual int driveState(ids::Device deviceId, std::uint16_t& state);
};

// The records as the command table of the request answers them: the drive
// and virtual-drive records from the sets the requests share while the
// repository's cache stays as it was (SharedRecords.h), each record the sets
// do not hold read on its own.
class HUBREX_EXPORT TableDriveRecords : public DriveRecords {
public:
    explicit TableDriveRecords(const HealthRequest& r);
    int deviceIds(std::vector<ids::Device>& ids) override;
    int driveRecord(ids::Device deviceId, std::vector<std::uint8_t>& record) override;
    int virtualDriveRecord(ids::Target targetId, std::vector<std::uint8_t>& record) override;
    int driveState(ids::Device deviceId, std::uint16_t& state) override;

private:
    const HealthRequest& m_request;
    RequestSharedRecords m_shared;
};

// The health of r's controller into `response`; the HTTP status it answers.
HUBREX_EXPORT support::Reply::Status controllerHealthStatus(const HealthRequest& r, DriveRecords& drives,
                                                            json::Object& response);

// The answer the health resource gives to POST
// <prefix>/servers/<serverId>/controllers/<controllerText>/health with
// {"uri", "type": "CONTROLLER", "details": true}, computed in process with
// the drive records of `drives`: `response` is its document, the return its
// status.
HUBREX_EXPORT support::Reply::Status controllerHealthAnswer(const _COMMAND_HELPER_INFO& table,
                                                            const HealthQuestion& question,
                                                            DriveRecords& drives, json::Object& response);

// Reads drive `device` (or virtual drive `target`) of r's controller and
// adds its finding, if its state has one, with the element's URI under
// `controllerUri` and the parameters (controller, element id). Answers the
// read's status; a virtual drive exposed as a drive adds nothing, and so
// does a finding whose issue the health-spec file cannot form (it sets
// r.specIncomplete, which the caller answers).
HUBREX_EXPORT int addDriveFinding(const HealthRequest& r, DriveRecords& drives, ids::Device device,
                                  const std::string& controllerUri, HealthFindings& findings);
HUBREX_EXPORT int addVirtualDriveFinding(const HealthRequest& r, DriveRecords& drives, ids::Target target,
                                         const std::string& controllerUri, HealthFindings& findings);

} // namespace model
} // namespace plugins
