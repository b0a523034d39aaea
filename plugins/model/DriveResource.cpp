#include "plugins/model/DriveResource.h"

#include "plugins/model/DriveDocument.h"
#include "plugins/model/DriveRecordMemo.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace plugins {
namespace model {

using constants::JsonConstants;

void buildDriveResource(const support::RecommendedOperations& operations, json::ObjectBuilder& resource,
                        // The URI prefix and the drive's URI: both of the one request.
                        // NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
                        const std::string& uriPrefix, const std::string& driveUri, const DriveContext& shared,
                        ids::Device deviceId)
{
    // The properties and the links read the drive's record once.
    MemoOf memo(shared);
    const DriveContext& context = memo.context();
    // The health resource's answer, computed by a call.
    const DriveHealthQuestion health{context.controllerId, std::to_string(context.controllerId.value()),
                                     operations};
    {
        json::ObjectBuilder self = resource.AddObject(JsonConstants::SELF);
        self.Add(JsonConstants::URI, json::String(driveUri));
        self.Add("type", json::String(JsonConstants::TYPE_PHYSICALDEVICE));
    }
    {
        json::ObjectBuilder properties = resource.AddObject("properties");
        buildDriveDocument(properties, driveUri, context, deviceId, health);
    }
    json::ObjectBuilder links = resource.AddObject("uris");
    buildDriveLinks(links, uriPrefix, context, deviceId);
}

bool hasDriveDocument(const KeptRecord& record)
{
    return record.status == 0 &&
           drovex::ConstRecord(record.bytes.data(), record.bytes.size()).get(drovex::pdinfo::kScsiDevType) ==
               drovex::pdlist::kScsiTypeDisk;
}

} // namespace model
} // namespace plugins
