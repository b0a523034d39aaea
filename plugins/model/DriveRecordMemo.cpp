/*
 * Keeps what the model reads about a controller, so that code building a drive's answer can ask
 * again without caring who asked first. Raw records go through m_records; parsed entries, lookups
 * and lists are made on first use and held in members. Those members are not keyed by controller
 * or session, so one memo must serve a single controller, server and session. What is held is
 * never refreshed here, and the first fill takes no lock of its own.
 */
#include "plugins/model/DriveRecordMemo.h"

#include "plugins/model/ControllerKind.h"
#include "plugins/model/DriveEnclosure.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "controllerlib/records/SasTopology.h"
#include "utils/Logger.h"

namespace plugins {
namespace model {

namespace {

// Gathers the context in the form m_records takes; autoConfig passes the same parts to the command
// itself.
CommandTarget targetOf(const DriveContext& c)
{
    return CommandTarget{c.table, c.controllerId, c.serverId, c.sessionId};
}

} // namespace

DriveRecordMemo::DriveRecordMemo() = default;
// Defined here, where the types behind the unique_ptr members are complete, as destroying them
// requires.
DriveRecordMemo::~DriveRecordMemo() = default;

const DriveRecordMemo::Record& DriveRecordMemo::controllerInfo(const DriveContext& c)
{
    return m_records.controllerInfo(targetOf(c), drovex::ctrlinfo::kSize);
}

const DriveRecordMemo::Record& DriveRecordMemo::sasConnectors(const DriveContext& c)
{
    return m_records.read(targetOf(c), ControllerRecord::SasConnectors, c.table.getSASConnectors,
                          drovex::sasconnectors::kSize);
}

const DriveRecordMemo::Record& DriveRecordMemo::phyConnections(const DriveContext& c)
{
    return m_records.read(targetOf(c), ControllerRecord::PhyConnections,
                          c.table.getControllerPhyConnectionsInfo, drovex::phyconnections::kSize);
}

const DriveRecordMemo::Record& DriveRecordMemo::laneConnections(const DriveContext& c)
{
    return m_records.read(targetOf(c), ControllerRecord::LaneConnections, c.table.getLaneConnections,
                          drovex::laneconnections::kSize);
}

const DriveRecordMemo::Record& DriveRecordMemo::autoConfig(const DriveContext& c)
{
    // The lambda holds the context by reference, so it must not outlive this call.
    return m_records.read(ControllerRecord::AutoConfig, [&c](std::vector<std::uint8_t>& data) {
        // The command gets a bare pointer and no size, so the buffer must have its full length
        // before the call.
        data.assign(drovex::autoconfig::kSize, 0);
        const int status = c.table.getControllerAutoConfig(c.controllerId.value(), data.data(),
                                                           c.serverId.c_str(), c.sessionId.c_str(), 0, 0);
        utils::formatted_log_t(utils::DEBUG, "nRetVal for getControllerAutoConfig:%1%") % status;
        return status;
    });
}

const std::vector<model::PhyEntry>& DriveRecordMemo::phys(const DriveContext& c)
{
    // The entries are parsed whatever status the read had, so callers check phyConnections or
    // laneConnections for failure, as DriveLocation.cpp does.
    if (!m_phys) {
        m_phys = std::make_unique<std::vector<model::PhyEntry>>(model::phyEntries(phyConnections(c).bytes));
    }
    return *m_phys;
}

const std::vector<model::LaneEntry>& DriveRecordMemo::lanes(const DriveContext& c)
{
    if (!m_lanes) {
        m_lanes =
            std::make_unique<std::vector<model::LaneEntry>>(model::laneEntries(laneConnections(c).bytes));
    }
    return *m_lanes;
}

const DriveRecordMemo::Record& DriveRecordMemo::deviceInfo(const DriveContext& c, ids::Device deviceId)
{
    return m_records.deviceInfo(targetOf(c), deviceId, drovex::pdinfo::kSize);
}

bool DriveRecordMemo::generation(const DriveContext& c, std::string& name)
{
    // A failed lookup is kept as well, with known false, and is not tried again. The object is
    // stored only once it is filled.
    if (!m_generation) {
        auto generation = std::make_unique<Generation>();
        generation->known = controllerGeneration(c, generation->name);
        m_generation = std::move(generation);
    }
    // For an unknown generation the caller's name is left untouched, so the return value must be
    // checked.
    if (m_generation->known) {
        name = m_generation->name;
    }
    return m_generation->known;
}

const EnclosureLookup& DriveRecordMemo::enclosure(const DriveContext& c, bool extended,
                                                  ids::Enclosure deviceId)
{
    // The flag is part of the key, so a plain and an extended lookup of the same id are kept
    // apart.
    const std::pair<bool, std::uint16_t> key(extended, deviceId.value());
    auto found = m_enclosures.find(key);
    // Searching first matters: emplace alone would run findEnclosure for its argument even when
    // the key is already there. An enclosure that was not found is remembered too.
    if (found == m_enclosures.end()) {
        found = m_enclosures
                    .emplace(key, findEnclosure(c.table, c.controllerId, extended, deviceId, c.serverId,
                                                c.sessionId))
                    .first;
    }
    return found->second;
}

const EnclosurePart& DriveRecordMemo::enclosurePart(const DriveContext& c, ids::Enclosure deviceId)
{
    // The id alone is the key here, as this read has no extended form.
    auto found = m_parts.find(deviceId.value());
    if (found == m_parts.end()) {
        found = m_parts.emplace(deviceId.value(), readEnclosurePart(c, deviceId)).first;
    }
    return found->second;
}

const KeptConfiguration& DriveRecordMemo::configuration(const DriveContext& c)
{
    // Later calls see the configuration as it was at the first one, so a change made in between
    // does not show.
    if (!m_configuration) {
        m_configuration = KeptConfiguration::read(c.table, c.controllerId, c.serverId, c.sessionId);
    }
    return *m_configuration;
}

const PhysicalDeviceList& DriveRecordMemo::driveList(const DriveContext& c)
{
    // One list serves all callers of this memo, which therefore see the same drives in the same
    // order.
    if (!m_driveList) {
        m_driveList =
            std::make_unique<PhysicalDeviceList>(c.table, c.controllerId.value(), c.serverId, c.sessionId);
    }
    return *m_driveList;
}

} // namespace model
} // namespace plugins
