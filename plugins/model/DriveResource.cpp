#include "plugins/model/DriveResource.h"

#include "plugins/model/DriveDocument.h"
#include "plugins/model/DriveHealth.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;

void buildDriveResource(const BasePlugin& plugin, json::Object& resource, const std::string& uriPrefix,
                        const std::string& driveUri, const DriveContext& context, std::uint16_t deviceId)
{
    // The health resource's answer, computed in process.
    const HealthQuery health = [&](const json::Object& question) {
        return health::driveQuestionAnswer(plugin, context.table, context.serverId,
                                           std::to_string(context.controllerId), context.sessionId, question);
    };
    json::Object& self = resource[JsonConstants::SELF];
    self[JsonConstants::URI] = json::String(driveUri);
    self["type"] = json::String(JsonConstants::TYPE_PHYSICALDEVICE);
    json::Object& properties = resource["properties"];
    json::Object& links = resource["uris"];
    buildDriveDocument(properties, links, uriPrefix, driveUri, context, deviceId, health);
}

bool hasDriveDocument(const KeptRecord& record)
{
    return record.status == 0 &&
           drovex::ConstRecord(record.bytes.data(), record.bytes.size()).get(drovex::pdinfo::kScsiDevType) ==
               drovex::pdlist::kScsiTypeDisk;
}

} // namespace physicaldisk
} // namespace plugins
