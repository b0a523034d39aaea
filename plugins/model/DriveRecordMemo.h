#pragma once

// The controller records that every drive document of one controller reads
// (the controller record, its generation, connectors, PHYs, PCIe lanes and
// automatic configuration, the enclosure lookups and the enclosures' own
// drive records; the configuration and the drive list for the drive
// operations), each read at most once while the memo lives, and what the
// drives of one enclosure share of it (EnclosurePart), built once. A drive
// list holds one memo for all its entries; a document built alone holds its
// own, so both answer from the same reads.

#include "plugins/model/CommandRecords.h"
#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/DriveContext.h"
#include "plugins/model/DriveEnclosure.h"
#include "plugins/model/EnclosureEntries.h"
#include "plugins/model/PhyRecords.h"
#include "plugins/support/PhysicalDeviceList.h"

#include "hubrex_export.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace plugins {
namespace model {

class HUBREX_EXPORT DriveRecordMemo {
public:
    using Record = KeptRecord;

    DriveRecordMemo();
    ~DriveRecordMemo();
    DriveRecordMemo(const DriveRecordMemo&) = delete;
    DriveRecordMemo& operator=(const DriveRecordMemo&) = delete;

    const Record& controllerInfo(const DriveContext& context);
    const Record& sasConnectors(const DriveContext& context);
    const Record& phyConnections(const DriveContext& context);
    const Record& laneConnections(const DriveContext& context);
    const Record& autoConfig(const DriveContext& context);
    // The entries of the PHY and lane records, decoded once.
    const std::vector<model::PhyEntry>& phys(const DriveContext& context);
    const std::vector<model::LaneEntry>& lanes(const DriveContext& context);
    // The record of device `deviceId`: a drive's own record, or an
    // enclosure's. A list that reads a drive's record to choose its entries
    // reads it here, and the drive's document takes it from here.
    const Record& deviceInfo(const DriveContext& context, ids::Device deviceId);
    // As controllerGeneration: false (and `name` untouched) when it cannot be read.
    bool generation(const DriveContext& context, std::string& name);
    // As findEnclosure over the extended or the plain list.
    const EnclosureLookup& enclosure(const DriveContext& context, bool extended, ids::Enclosure deviceId);
    // What the drives of enclosure `deviceId` share of it (readEnclosurePart).
    const EnclosurePart& enclosurePart(const DriveContext& context, ids::Enclosure deviceId);

    // The configuration (getConfigurationData).
    const KeptConfiguration& configuration(const DriveContext& context);
    // The controller's drive list.
    const PhysicalDeviceList& driveList(const DriveContext& context);

private:
    struct Generation {
        bool known = false;
        std::string name;
    };
    CommandRecords m_records;
    std::unique_ptr<Generation> m_generation;
    std::unique_ptr<std::vector<model::PhyEntry>> m_phys;
    std::unique_ptr<std::vector<model::LaneEntry>> m_lanes;
    std::map<std::pair<bool, std::uint16_t>, EnclosureLookup> m_enclosures;
    std::map<std::uint16_t, EnclosurePart> m_parts;
    std::unique_ptr<KeptConfiguration> m_configuration;
    std::unique_ptr<PhysicalDeviceList> m_driveList;
};

// The memo of a context, or one of this object's own when the context has
// none: what a function that reads controller records uses for its reads.
class HUBREX_EXPORT MemoOf {
public:
    explicit MemoOf(const DriveContext& context)
        : m_given(context), m_used(context.memo != nullptr ? *context.memo : m_own)
    {
    }
    DriveRecordMemo* operator->() { return &m_used; }
    DriveRecordMemo& operator*() { return m_used; }

    // A context with the memo used: the given one when it has a memo, else
    // a copy of it (made once) with this object's own.
    const DriveContext& context()
    {
        if (m_given.memo != nullptr) {
            return m_given;
        }
        if (!m_copy) {
            m_copy.emplace(DriveContext{m_given.table, m_given.controllerId, m_given.serverId,
                                        m_given.sessionId, &m_own});
        }
        return *m_copy;
    }

private:
    const DriveContext& m_given;
    DriveRecordMemo m_own;
    DriveRecordMemo& m_used;
    std::optional<DriveContext> m_copy;
};

} // namespace model
} // namespace plugins
