// Compiled on its own by check-id-kinds.sh: as it stands it must compile, and
// with one breach planted (-DPLANT_<case>) it must not. Each breach is an id
// of one kind handed where the reader of another kind is expected, or an id
// and a bare number taken for each other.
#include "plugins/controlleroperations/OperationFrame.h"
#include "plugins/core/eventmonitoring/AlertDescription.h"
#include "plugins/core/eventmonitoring/BKJsonEvent.h"
#include "plugins/core/eventmonitoring/EventProducer.h"
#include "plugins/framework/RequestTarget.h"
#include "plugins/logicaldrive/DriveGroupRecords.h"
#include "plugins/model/CommandRecords.h"
#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/model/DeviceSummary.h"
#include "plugins/model/DriveGroupNumbering.h"
#include "plugins/model/EnergyPackReads.h"
#include "plugins/model/ForeignConfiguration.h"
#include "plugins/model/ForeignIdentifier.h"
#include "plugins/model/ForeignVirtualDriveQuery.h"
#include "plugins/model/HandlerSteps.h"
#include "plugins/model/ListedDisks.h"
#include "plugins/model/RaidUtility.h"
#include "plugins/model/SharedRecords.h"
#include "plugins/model/SpareConfiguration.h"
#include "plugins/model/SpareDocument.h"
#include "plugins/virtualdriveoperations/VirtualDriveFrame.h"

namespace {

using namespace plugins;

// The parameter is the exact kind, not the common PathId. A DeviceId converts to PathId, so
// widening this parameter would let the planted device and spare readings compile here.
bool readsController(const ControllerId& controller)
{
    return controller.inRange();
}
// Stands for a reader of physical drives. The spare of a path is handed in below as well, because
// a spare is named by a DeviceId too.
bool readsDrive(const DeviceId& drive)
{
    return drive.inRange();
}
// Takes the reading of a virtual drive or logical drive, which share the kind TargetId.
bool readsTarget(const TargetId& drive)
{
    return drive.inRange();
}
// The counterpart of the strict readers: a DeviceId and the untyped result of id() must both be
// accepted, so the conversion from a kind up to PathId has to stay implicit.
bool readsAnyId(const PathId& id)
{
    return id.decimal();
}
// Takes a whole target. A ParameterMap must be turned into a RequestTarget explicitly, as main
// does, and must not convert on its way into this call.
bool readsTargetOf(const RequestTarget& target)
{
    return target.values().empty();
}
// Takes the bare id instead of the path reading, so a caller has to unwrap the reading with id().
// The number comes out through value(), which keeps the step from id to number visible in the
// source.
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
// Drive groups, arrays, holes and free spaces get separate takers because their ids are plain
// numbers that look alike. The plants below hand a drive group where an array is expected and the
// reverse.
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
    // The same two ids as in the correct call, in the other order. With plain integers both orders
    // would compile and the location would silently name enclosure 1 and drive 2.
    return event.getEnclLocation(0, ids::Device(1), ids::Enclosure(2), 0, nullptr, "0").empty();
#else
    return event.getEnclLocation(0, ids::Enclosure(2), ids::Device(1), 0, nullptr, "0").empty();
#endif
}

} // namespace

// The reads of the controller's devices and energy pack, and the lists they
// are looked up in.
bool readsDevices(const _COMMAND_HELPER_INFO& table, const model::ControllerSasAddresses& listed)
{
    const ids::Controller controller(0);
    const ids::Enclosure enclosure(2);
    // The lookup has one form that is given the table and controller and another that is given a
    // list. Both are called, since each form has its own parameter types to hold.
    bool read = model::enclosureHoldsDisks(table, controller, "0", "session", enclosure) &&
                model::enclosureHoldsDisks({}, enclosure) && model::listedDiskIds({}, &enclosure).empty() &&
                listed.find(controller) != nullptr;
    model::DeviceSummary summary;
    // The lambda's parameter is part of what is checked: a probe has to accept an enclosure id.
    // The plant further down changes just that parameter to a device id.
    const model::BackplaneProbe probe = [](ids::Enclosure backplane) { return backplane.value() != 0; };
    // A drive read is handed a device id and the bytes to work on. Returning 0 is enough here, as
    // what counts is that the signature fits DriveRecordRead.
    const model::DriveRecordRead readDrive = [](ids::Device, std::vector<std::uint8_t>&) { return 0; };
    read = read && model::summariseDevices(table, controller, "0", "session", probe, summary) == 0 &&
           model::summariseDevices({}, readDrive, probe, summary) == 0;
    model::EnergyPackRecords records;
    read = read && model::readEnergyPackRecords(table, controller, "0", "session", records) == 0;
    ids::Target drive;
    // The target is declared without a value and handed over as an argument, so its kind is
    // checked against the parameter. The matching plant passes a device in the same place.
    read = read && model::targetIdOf(5, drive);
    ids::Device device;
    const std::string text = "0";
    const model::CommandTarget reads{table, controller, text, text};
    // Comparing the field with a Controller checks that the record still holds the id as its own
    // kind after the braced initialisation.
    read = read && reads.controllerId == controller;
#if defined(PLANT_enclosure_id_as_holding_controller)
    // The branches are exclusive, so a build with one case defined adds one breach to code that
    // otherwise compiles. A failed build can then be put down to that line.
    read = model::enclosureHoldsDisks(table, ids::Enclosure(0), "0", "session", enclosure);
#elif defined(PLANT_controller_id_as_held_enclosure)
    read = model::enclosureHoldsDisks({}, controller);
#elif defined(PLANT_device_id_as_held_enclosure)
    read = model::enclosureHoldsDisks({}, device);
#elif defined(PLANT_number_as_listed_enclosure)
    // The cast is needed: a plain nullptr would convert to a pointer to an enclosure id and
    // compile, so nothing would be planted. Typed as a pointer to a number, it must be refused.
    read = model::listedDiskIds({}, static_cast<const std::uint32_t*>(nullptr)).empty();
#elif defined(PLANT_device_id_as_summarised_controller)
    read = model::summariseDevices(table, ids::Device(0), "0", "session", probe, summary) == 0;
#elif defined(PLANT_drive_probe_as_backplane_probe)
    // The body would work for either kind, as both have value(). The parameter type alone makes
    // this callable unfit for a backplane probe.
    const model::BackplaneProbe planted = [](ids::Device drive) { return drive.value() != 0; };
#elif defined(PLANT_enclosure_read_as_drive_record_read)
    const model::DriveRecordRead planted = [](ids::Enclosure, std::vector<std::uint8_t>&) { return 0; };
#elif defined(PLANT_target_id_as_energy_pack_controller)
    read = model::readEnergyPackRecords(table, ids::Target(0), "0", "session", records) == 0;
#elif defined(PLANT_number_as_energy_pack_controller)
    read = model::readEnergyPackRecords(table, std::uint16_t{0}, "0", "session", records) == 0;
#elif defined(PLANT_number_as_listed_controller)
    read = listed.find(std::int64_t{0}) != nullptr;
#elif defined(PLANT_device_id_as_listed_controller)
    read = listed.find(ids::Device(0)) != nullptr;
#elif defined(PLANT_enclosure_id_as_command_controller)
    // Braced initialisation of a record is checked like a call, so the wrong kind in the second
    // place must be refused there too.
    const model::CommandTarget planted{table, enclosure, text, text};
#elif defined(PLANT_number_as_command_controller)
    const model::CommandTarget planted{table, std::uint32_t{0}, text, text};
#elif defined(PLANT_device_id_as_target_of_path)
    read = model::targetIdOf(5, device);
#endif
    return read;
}

// The correct calls come before the long chain of plants, so the objects those plants use are
// already in scope. The results carry no meaning: takesDrive(ids::Device(7)) tests 7 == 0 and is
// false, but the compiler still checks the types of the operands after it.
int main()
{
    // Holds a controller and nothing else. The other accessors can still be called, because a
    // value the path lacks gives an absent reading of the right kind.
    const RequestTarget target(ParameterMap{{RequestTarget::CONTROLLER_ID, "0"}});
    // Building a ControllerId from text is allowed when it is written out, as in the last operand.
    // What must not compile is the silent conversion planted below with std::string.
    bool read = readsController(target.controller()) && readsDrive(target.spare()) &&
                readsTarget(target.logicalDrive()) && readsAnyId(target.physicalDevice()) &&
                readsAnyId(target.id(PathValue::Controller)) && readsTargetOf(target) &&
                readsController(ControllerId("1"));
    // Each reading is unwrapped with id() before it reaches a taker. Two ids of one kind may be
    // compared, which the controller comparison shows; comparing across kinds is planted as a
    // breach.
    read = takesController(target.controller().id()) && takesDrive(target.spare().id()) &&
           takesDrive(ids::Device(7)) && ids::Controller(1) != ids::Controller(2) &&
           takesTarget(target.logicalDrive().id()) && takesDriveGroup(ids::DriveGroup(3)) &&
           takesFreeSpace(ids::FreeSpace(4)) && takesArray(ids::Array(5)) && takesHole(ids::Hole(6));
    // A set of records kept by the id of one kind.
    const model::SharedDriveRecords drives({{ids::Device(3), {1}}});
    // The key matches the record stored under device 3. The plants search with a target 3 and a
    // bare 3, so the number is right and only the kind is wrong.
    read = read && drives.find(ids::Device(3)) != nullptr;
    // The holes of one array, and the drive groups on a spare's arrays.
    const support::ConfigDataView config(nullptr, 0);
    model::RaidUtility holes(ids::Array(0), config);
    // The array is named once at construction and again here. Both entrances need the typed id,
    // and each has its own plants.
    holes.setExistingArrayInfo(ids::Array(1), config);
    const model::DriveGroupNumbering numbering{json::Array()};
    // The list's elements are typed as well. A vector of bare numbers holding the same 1 is the
    // matching breach.
    read = read && numbering.holdingAny({ids::Array(1)}).empty();
    // The configurations read for a controller, and a virtual drive's record in one.
    const _COMMAND_HELPER_INFO* table = nullptr;
    support::RepositoryBlock block(nullptr);
    std::size_t position = 0;
    // Three reads take the controller straight after the table, and the record search takes a
    // target id. One plant for each of them replaces just that argument.
    read = read && model::readSpareConfiguration(*table, ids::Controller(0), "", "", block) == 0 &&
           model::readCurrentConfiguration(*table, ids::Controller(0), "", "", block) == 0 &&
           model::KeptConfiguration::read(*table, ids::Controller(0), "", "") != nullptr &&
           model::findLogicalDriveRecord(config, ids::Target(0), position);
    // The spares of a controller, and one spare's document by its drive.
    const support::RecommendedOperations* operations = nullptr;
    model::ControllerSpares spares(*operations, *table, ids::Controller(0), "", "", "");
    json::Object value;
    // The spare's document is looked up by the drive's device id, while the controller was fixed
    // when the object was built. The plants offer a controller id and a number for the drive.
    read = read && spares.document(ids::Device(0), value);
    // A virtual drive's record by its target id among the records on an array.
    unsigned handedOut = 0;
    std::size_t index = 0;
    // Target and array stand side by side here, so a swap would be easy to miss. Their separate
    // kinds turn the swapped call into a compile error.
    read =
        read && vdrive::findDriveGroupRecord(config, true, ids::Target(1), ids::Array(2), handedOut, index);
    // An event of a controller: its item and its alert text.
    const json::Object item = EventProducer::eventItem(json::Object(), "0", ids::Controller(0), 1);
    // In eventItem the controller comes before the sequence number. The plant exchanges the two,
    // putting a number where the id belongs and an id where the number belongs.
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
    // id() returns the common PathId, which has lost the kind. Even though it was asked for the
    // controller, it must not pass as a ControllerId.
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
    // The reading is of the right kind but still a reading: without id() it must not stand in for
    // the id itself.
    read = takesController(target.controller());
#elif defined(PLANT_number_as_controller_id)
    read = takesController(std::uint32_t{0});
#elif defined(PLANT_controller_id_as_number)
    // The opposite direction to the plants before it: an id must not turn into a number unless
    // value() is called.
    const std::uint32_t number = ids::Controller(0);
    read = number == 0;
#elif defined(PLANT_device_id_compared_with_controller_id)
    // Both sides hold 0, so as numbers they would compare equal. The comparison itself has to be
    // refused.
    read = ids::Device(0) == ids::Controller(0);
#elif defined(PLANT_target_id_as_device_id)
    read = takesDrive(ids::Target(0));
#elif defined(PLANT_device_id_as_target_id)
    read = takesTarget(ids::Device(0));
#elif defined(PLANT_number_as_target_id)
    // The number has the width of a byte and fits a target's range of 255, so it is refused for
    // being untyped and not for its size.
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
#elif defined(PLANT_device_id_as_spare_configuration_controller)
    read = model::readSpareConfiguration(*table, ids::Device(0), "", "", block) == 0;
#elif defined(PLANT_number_as_configuration_controller)
    read = model::readCurrentConfiguration(*table, std::uint32_t{0}, "", "", block) == 0;
#elif defined(PLANT_target_id_as_kept_configuration_controller)
    read = model::KeptConfiguration::read(*table, ids::Target(0), "", "") != nullptr;
#elif defined(PLANT_device_id_as_logical_drive_target)
    read = model::findLogicalDriveRecord(config, ids::Device(0), position);
#elif defined(PLANT_number_as_logical_drive_target)
    // 300 lies above 255, the largest target id a path may carry. Cut to a byte it would be 44 and
    // name another drive.
    read = model::findLogicalDriveRecord(config, std::uint32_t{300}, position);
#elif defined(PLANT_controller_id_as_spare_drive)
    read = spares.document(ids::Controller(0), value);
#elif defined(PLANT_number_as_spare_drive)
    read = spares.document(std::uint16_t{0}, value);
#elif defined(PLANT_device_id_as_spares_controller)
    const model::ControllerSpares planted(*operations, *table, ids::Device(0), "", "", "");
#elif defined(PLANT_array_and_target_swapped_in_record_search)
    read = vdrive::findDriveGroupRecord(config, true, ids::Array(2), ids::Target(1), handedOut, index);
#elif defined(PLANT_sequence_as_event_controller)
    const json::Object planted = EventProducer::eventItem(json::Object(), "0", 1, ids::Controller(0));
#elif defined(PLANT_code_as_alert_controller)
    read = description.createGenericAlertString(9, ids::Controller(0), 5, json::Array(), texts).empty();
#endif
    // The foreign virtual drive another family asks the virtual-drive family for.
    model::ForeignVirtualDriveQuery foreign{*table, "", "", ids::Controller(0), ids::Target(1), ""};
    // The query's drive field is compared with a typed target, so a change of the field to a bare
    // number or another kind would show here.
    read = read && foreign.drive == ids::Target(1);
#if defined(PLANT_device_id_as_foreign_virtual_drive)
    foreign.drive = ids::Device(1);
#elif defined(PLANT_target_id_as_foreign_virtual_drive_controller)
    // Both ids live in one record, where copying the wrong neighbour is an easy slip. The
    // assignment must fail because the kinds differ.
    foreign.controller = foreign.drive;
#endif
    // What the frames hand their handlers.
    ctrlops::FrameRequest frame;
    // Assignment is a separate way in from initialisation or a call, so the frames' fields are
    // written one by one and each gets its own plants.
    frame.controllerId = ids::Controller(1);
    read = read && frame.controllerId == ids::Controller(1);
#if defined(PLANT_target_id_as_frame_controller)
    frame.controllerId = ids::Target(1);
#elif defined(PLANT_number_as_frame_controller)
    frame.controllerId = std::uint32_t{1};
#endif
    vdops::VirtualDriveRequest drive;
    drive.controllerId = ids::Controller(1);
    drive.targetId = ids::Target(2);
#if defined(PLANT_target_id_as_virtual_drive_controller)
    // The plants in this group copy one id of the request over the other, in both directions, and
    // then assign a bare 2, the same number as the correct target.
    drive.controllerId = drive.targetId;
#elif defined(PLANT_controller_id_as_virtual_drive_target)
    drive.targetId = drive.controllerId;
#elif defined(PLANT_number_as_virtual_drive_target)
    drive.targetId = std::uint8_t{2};
#endif
    return read ? 0 : 1;
}
