// Compiled on its own by check-id-kinds.sh: as it stands it must compile, and
// with one breach planted (-DPLANT_<case>) it must not. Each breach is an id
// of one kind handed where the reader of another kind is expected, or an id
// and a bare number taken for each other.
#include "plugins/core/eventmonitoring/AlertDescription.h"
#include "plugins/core/eventmonitoring/BKJsonEvent.h"
#include "plugins/core/eventmonitoring/EventProducer.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/logicaldrive/DriveGroupRecords.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/model/SharedRecords.h"

namespace {

using namespace plugins;

bool readsController(const ControllerId& controller)
{
    return controller.inRange();
}
bool readsDrive(const DeviceId& drive)
{
    return drive.inRange();
}
bool readsTarget(const TargetId& drive)
{
    return drive.inRange();
}
bool readsAnyId(const PathId& id)
{
    return id.decimal();
}
bool readsTargetOf(const RequestTarget& target)
{
    return target.values().empty();
}
bool takesController(ids::Controller controller)
{
    return controller.value() == 0;
}
bool takesDrive(ids::Device drive)
{
    return drive.value() == 0;
}
bool takesTarget(ids::Target drive)
{
    return drive.value() == 0;
}
bool takesDriveGroup(ids::DriveGroup group)
{
    return group.value() == 0;
}
bool takesArray(ids::Array array)
{
    return array.value() == 0;
}
bool takesHole(ids::Hole hole)
{
    return hole.value() == 0;
}
bool takesFreeSpace(ids::FreeSpace space)
{
    return space.value() == 0;
}
// Where an event's drive sits: its enclosure's id, then its own.
bool locates(const BKJsonEvent& event)
{
#if defined(PLANT_device_and_enclosure_swapped_in_location)
    return event.getEnclLocation(0, ids::Device(1), ids::Enclosure(2), 0, nullptr, "0").empty();
#else
    return event.getEnclLocation(0, ids::Enclosure(2), ids::Device(1), 0, nullptr, "0").empty();
#endif
}

} // namespace

int main()
{
    const RequestTarget target(ParameterMap{{RequestTarget::CONTROLLER_ID, "0"}});
    bool read = readsController(target.controller()) && readsDrive(target.spare()) &&
                readsTarget(target.logicalDrive()) && readsAnyId(target.physicalDevice()) &&
                readsAnyId(target.id(PathValue::Controller)) && readsTargetOf(target) &&
                readsController(ControllerId("1"));
    read = takesController(target.controller().id()) && takesDrive(target.spare().id()) &&
           takesDrive(ids::Device(7)) && ids::Controller(1) != ids::Controller(2) &&
           takesTarget(target.logicalDrive().id()) && takesDriveGroup(ids::DriveGroup(3)) &&
           takesFreeSpace(ids::FreeSpace(4)) && takesArray(ids::Array(5)) && takesHole(ids::Hole(6));
    // A set of records kept by the id of one kind.
    const model::SharedDriveRecords drives({{ids::Device(3), {1}}});
    read = read && drives.find(ids::Device(3)) != nullptr;
    // The holes of one array, and the drive groups on a spare's arrays.
    const support::ConfigDataView config(nullptr, 0);
    model::RaidUtility holes(ids::Array(0), config);
    holes.setExistingArrayInfo(ids::Array(1), config);
    const model::DriveGroupNumbering numbering{json::Array()};
    read = read && numbering.holdingAny({ids::Array(1)}).empty();
    // A virtual drive's record by its target id among the records on an array.
    unsigned handedOut = 0;
    std::size_t index = 0;
    read =
        read && vdrive::findDriveGroupRecord(config, true, ids::Target(1), ids::Array(2), handedOut, index);
    // An event of a controller: its item and its alert text.
    const json::Object item = EventProducer::eventItem(json::Object(), "0", ids::Controller(0), 1);
    read = read && item.Find("self") != item.end();
    const std::vector<std::uint8_t> detail(256, 0);
    const BKJsonEvent event(0, detail.data(), nullptr, "0");
    read = read && locates(event);
    AlertDescription description;
    json::Array texts;
    read =
        read && !description.createGenericAlertString(ids::Controller(0), 9, 5, json::Array(), texts).empty();
#if defined(PLANT_device_as_controller)
    read = readsController(target.physicalDevice());
#elif defined(PLANT_spare_as_controller)
    read = readsController(target.spare());
#elif defined(PLANT_target_as_device)
    read = readsDrive(target.virtualDrive());
#elif defined(PLANT_controller_as_target)
    read = readsTarget(target.controller());
#elif defined(PLANT_untyped_as_controller)
    read = readsController(target.id(PathValue::Controller));
#elif defined(PLANT_text_as_controller)
    read = readsController(std::string("0"));
#elif defined(PLANT_map_as_target)
    read = readsTargetOf(ParameterMap{{RequestTarget::CONTROLLER_ID, "0"}});
#elif defined(PLANT_device_id_as_controller_id)
    read = takesController(ids::Device(0));
#elif defined(PLANT_path_device_as_controller_id)
    read = takesController(target.physicalDevice().id());
#elif defined(PLANT_reading_as_controller_id)
    read = takesController(target.controller());
#elif defined(PLANT_number_as_controller_id)
    read = takesController(std::uint32_t{0});
#elif defined(PLANT_controller_id_as_number)
    const std::uint32_t number = ids::Controller(0);
    read = number == 0;
#elif defined(PLANT_device_id_compared_with_controller_id)
    read = ids::Device(0) == ids::Controller(0);
#elif defined(PLANT_target_id_as_device_id)
    read = takesDrive(ids::Target(0));
#elif defined(PLANT_device_id_as_target_id)
    read = takesTarget(ids::Device(0));
#elif defined(PLANT_number_as_target_id)
    read = takesTarget(std::uint8_t{0});
#elif defined(PLANT_drive_group_id_as_free_space_id)
    read = takesFreeSpace(ids::DriveGroup(0));
#elif defined(PLANT_free_space_id_as_drive_group_id)
    read = takesDriveGroup(ids::FreeSpace(0));
#elif defined(PLANT_array_as_drive_group_id)
    read = takesDriveGroup(ids::Array(0));
#elif defined(PLANT_drive_group_id_as_array)
    read = takesArray(ids::DriveGroup(0));
#elif defined(PLANT_hole_as_array)
    read = takesArray(ids::Hole(0));
#elif defined(PLANT_array_as_hole)
    read = takesHole(ids::Array(0));
#elif defined(PLANT_number_as_drive_group_id)
    read = takesDriveGroup(std::uint16_t{0});
#elif defined(PLANT_enclosure_id_as_device_id)
    read = takesDrive(ids::Enclosure(0));
#elif defined(PLANT_target_id_in_drive_records)
    read = drives.find(ids::Target(3)) != nullptr;
#elif defined(PLANT_number_in_drive_records)
    read = drives.find(std::uint16_t{3}) != nullptr;
#elif defined(PLANT_number_as_hole)
    read = takesHole(std::uint16_t{0});
#elif defined(PLANT_target_id_as_hole)
    read = takesHole(ids::Target(0));
#elif defined(PLANT_drive_group_id_as_holes_array)
    const model::RaidUtility planted(ids::DriveGroup(0), config);
#elif defined(PLANT_number_as_holes_array)
    holes.setExistingArrayInfo(std::uint16_t{0}, config);
#elif defined(PLANT_hole_as_holes_array)
    holes.setExistingArrayInfo(ids::Hole(0), config);
#elif defined(PLANT_numbers_as_spare_arrays)
    read = numbering.holdingAny(std::vector<std::uint16_t>{1}).empty();
#elif defined(PLANT_array_and_target_swapped_in_record_search)
    read = vdrive::findDriveGroupRecord(config, true, ids::Array(2), ids::Target(1), handedOut, index);
#elif defined(PLANT_sequence_as_event_controller)
    const json::Object planted = EventProducer::eventItem(json::Object(), "0", 1, ids::Controller(0));
#elif defined(PLANT_code_as_alert_controller)
    read = description.createGenericAlertString(9, ids::Controller(0), 5, json::Array(), texts).empty();
#endif
    return read ? 0 : 1;
}
