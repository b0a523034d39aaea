#pragma once

// The per-event worker of the event document: reads the 96-byte argument
// union of one controller event detail by its argument kind (0 to 53, and
// kinds 0 to 7 of vendor-range codes) and fills two arrays, the event's
// positional parameters and the elements it affects ({"uri", "type"}).
// The constructor fills both; the getters hand out copies.
//
// Drive parameters are location texts that ask the controller, through the
// repository's command table, where the drive sits. Every read of the
// detail is bounded by its 256 bytes and of the union by its 96 bytes,
// whatever a count or length inside them says.

#include "plugins/framework/ElementIds.h"
#include "json/Array.h"
#include "json/Object.h"

#include <cstdint>
#include <ctime>
#include <string>

struct _COMMAND_HELPER_INFO;

namespace drovex {
class ConstRecord;
}

namespace plugins {

// A physical-drive argument of the union (4 bytes).
struct DriveArgument {
    std::uint16_t deviceId = 0;
    std::uint8_t enclosureIndex = 0;
    std::uint8_t slot = 0;
};

class BKJsonEvent {
public:
    // `detail` is the 256-byte event detail; `commandTable` may be null (every
    // controller read then fails).
    BKJsonEvent(std::uint32_t controllerId, const void* detail, const _COMMAND_HELPER_INFO* commandTable,
                const std::string& serverId);
    virtual ~BKJsonEvent();

    void populateJson(std::uint32_t controllerId, const void* detail,
                      const _COMMAND_HELPER_INFO* commandTable, const std::string& serverId);

    json::Array getParameters() const { return m_parameters; }
    json::Array getAffectedElements() const { return m_affectedElements; }

    // --- Helpers of the kind steps ---
    // The drive's location text: E; -:-; -:-S; 255:S; -:-:S; C:0:S; -:0:S;
    // UNKNOWN:0:S; C:P:S; UNKNOWN:P:S.
    std::string getPDString(std::uint32_t controllerId, const DriveArgument& drive,
                            const _COMMAND_HELPER_INFO* commandTable, std::uint16_t locale,
                            const std::string& serverId) const;
    std::string getEnclosureConnector(std::uint32_t controllerId, const DriveArgument& drive,
                                      const _COMMAND_HELPER_INFO* commandTable,
                                      const std::string& serverId) const;
    std::string getEnclLocation(std::uint32_t controllerId, ids::Enclosure enclosureDeviceId,
                                ids::Device driveDeviceId, std::uint8_t unused,
                                const _COMMAND_HELPER_INFO* commandTable, const std::string& serverId) const;
    std::string getBackPlaneInfo(std::uint32_t controllerId, std::uint16_t driveDeviceId,
                                 const _COMMAND_HELPER_INFO* commandTable, const std::string& serverId) const;
    // The device id of a drive address record in decimal.
    std::string getPDAddrString(std::uint32_t controllerId, const drovex::ConstRecord& address,
                                const _COMMAND_HELPER_INFO* commandTable, const std::string& serverId) const;
    // The sense description number of (code << 8) | qualifier; 0 when unknown.
    static int getAdditionalSenseCodeDescription(std::uint16_t value);
    // The members of a 32-byte logical-drive properties record.
    static void to_json(const drovex::ConstRecord& properties, json::Object& target);
    // {"date": {"year", "month", "day", "hour", "minute", "second"}}.
    static void toDateJson(const std::tm& time, json::Object& target);
    // year-month-dayThour:minute:second of a controller clock value, each
    // unpadded ("2014-3-7T9:5:0"); empty when it cannot be converted.
    static std::string toDateText(std::uint32_t clock);

private:
    struct Step;

    // False when the vendor step does not handle the kind.
    bool vendorStep(const Step& step);
    void kindStep0to17(const Step& step);
    void kindStep18to35(const Step& step);
    void kindStep36to53(const Step& step);

    // Appends of the steps.
    void element(const std::string& uri, const char* type);
    void number(double value);
    void text(const std::string& value);
    void object(const json::Object& value);
    std::string driveText(const Step& step, std::size_t at) const;
    // The virtual drive, its target id and the objects of its previous and
    // new properties records (kinds 21 and 43).
    void propertyChange(const Step& step, const char* elementType);
    // The drive, the sense description and the command and sense bytes (kind 1).
    void senseData(const Step& step);
    // The virtual drive and its target id, marked when remote (kind 2).
    void virtualDriveName(const Step& step);
    // The virtual drive or drive, percent done and the seconds left (kinds 7 and 14).
    void progress(const Step& step);

    json::Array m_parameters;
    json::Array m_affectedElements;
};

} // namespace plugins
