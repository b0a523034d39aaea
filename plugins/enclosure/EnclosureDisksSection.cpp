/*
 * Adds the disk count, box data, spin-up limit and health to the enclosure document. The drive
 * list is read afresh here, while the rest comes from the context, so the drive record, inventory
 * and type must have been filled in before. Only the health part depends on the health
 * specification.
 */
#include "plugins/enclosure/EnclosureDisksSection.h"

#include "plugins/model/EnclosureInventory.h"
#include "plugins/model/HealthSpecCache.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/Enclosure.h"
#include "controllerlib/records/PhysicalDrive.h"

#include <string>

namespace plugins {
namespace enclosure {

namespace pd = drovex::pdinfo;

void writeDisksAndHealth(EnclosureDocumentContext& context, json::Object& properties)
{
    const Bytes& pdInfo = context.pdInfo;
    const bool extended = context.extended;
    const std::uint8_t type = context.type;
    // disks in the enclosure
    const PhysicalDeviceList drives(*context.table, context.controller.value(), context.server,
                                    context.session);
    // A failed drive list read does not fail the document; the count is then reported as 0.
    properties["physicalDeviceCount"] =
        json::Number(drives.status() == 0 ? model::disksInEnclosure(drives.entries(), context.enclosure) : 0);
    // box and spin-up count
    json::Object box;
    if (type == drovex::kEnclSc) {
        box["displayId"] = json::String(std::to_string(pdInfo[pd::kBoxDisplayId.offset]));
        box["slotCount"] = json::Number(pdInfo[pd::kEnclosureSlotCount.offset]);
    }
    // The box is added before the spin-up count in the extended form and after it in the standard
    // form; its content is the same in both.
    if (extended && type == drovex::kEnclSc) {
        properties["box"] = box;
    }
    properties["maxPhysicalDeviceCountSpinup60"] = context.details["maxPhysicalDeviceCountSpinup60"];
    if (!extended && type == drovex::kEnclSc) {
        properties["box"] = box;
    }
    // health (a missing health-spec file or condition fails the request)
    static const json::Object noSpec;
    // Holding the shared pointer keeps the specification alive while the health is worked out from
    // it.
    const std::shared_ptr<const json::Object> spec = model::currentDefaultHealthSpec();
    properties["health"] = model::enclosureHealth(
        static_cast<std::uint16_t>(drovex::ConstRecord(pdInfo.data(), pdInfo.size()).get(pd::kFwState)),
        spec != nullptr ? *spec : noSpec, context.uri);
}

} // namespace enclosure
} // namespace plugins
