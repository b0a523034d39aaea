#include "plugins/drivegroupoperations/ReconstructionRecord.h"

#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Conversion.h"

#include <cctype>
#include <map>

namespace plugins {
namespace dgops {

namespace recon = drovex::reconstruction;

std::uint16_t deviceIdOfUri(const std::string& uri)
{
    const std::string path = utils::Conversion::trimPrefixURI(uri);
    std::uint16_t deviceId = 0;
    std::size_t start = 0;
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        std::size_t i = 0;
        while (i < segment.size() && std::isspace(static_cast<unsigned char>(segment[i]))) {
            ++i;
        }
        if (i < segment.size() && std::isdigit(static_cast<unsigned char>(segment[i]))) {
            std::uint32_t value = 0;
            for (; i < segment.size() && std::isdigit(static_cast<unsigned char>(segment[i])); ++i) {
                value =
                    std::min<std::uint32_t>(value * 10 + static_cast<std::uint32_t>(segment[i] - '0'), 65535);
            }
            deviceId = static_cast<std::uint16_t>(value);
        }
        start = end + 1;
    }
    return deviceId;
}

ReconstructionPlan planReconstruction(const std::vector<std::string>& presentUris,
                                      const std::vector<std::string>& requestedUris)
{
    ReconstructionPlan plan;
    std::map<std::uint16_t, bool> present;
    for (const std::string& uri : presentUris) {
        present[deviceIdOfUri(uri)] = true;
    }
    std::map<std::uint16_t, bool> requested;
    for (const std::string& uri : requestedUris) {
        if (!requested.emplace(deviceIdOfUri(uri), true).second) {
            plan.refusal = ReconstructionPlan::Refusal::DRIVE_TWICE;
            return plan;
        }
    }
    if (requestedUris.size() == presentUris.size()) {
        plan.kind = 0;
    } else {
        plan.kind = requestedUris.size() > presentUris.size() ? 1 : 2;
    }
    if (plan.kind == 2) {
        plan.count = static_cast<std::uint8_t>(presentUris.size() - requestedUris.size());
        for (const auto& drive : present) {
            if (requested.count(drive.first) == 0) {
                plan.entries.push_back(drive.first);
            }
        }
    } else {
        if (requested.size() > present.size()) {
            for (const auto& drive : present) {
                requested.erase(drive.first);
            }
        }
        plan.count = static_cast<std::uint8_t>(requested.size());
        for (const auto& drive : requested) {
            plan.entries.push_back(drive.first);
        }
    }
    if (plan.entries.size() > recon::kMaxDrives) {
        plan.refusal = ReconstructionPlan::Refusal::TOO_MANY_DRIVES;
    }
    return plan;
}

std::vector<std::uint8_t> reconstructionRecord(std::uint8_t targetId, std::uint16_t ldSequence,
                                               std::uint8_t raidLevel, const ReconstructionPlan& plan,
                                               const std::vector<std::uint16_t>& driveSequences)
{
    std::vector<std::uint8_t> record(recon::kSize, 0);
    drovex::MutableRecord r(record.data(), record.size());
    r.set(recon::kTargetId, targetId);
    r.set(recon::kSequence, ldSequence);
    r.set(recon::kKind, plan.kind);
    r.set(recon::kRaidLevel, raidLevel);
    r.set(recon::kDriveCount, plan.count);
    for (std::size_t i = 0; i < plan.entries.size() && i < recon::kMaxDrives; ++i) {
        const std::size_t at = recon::kDrives + i * recon::kDriveEntrySize;
        r.set(at, 2, plan.entries[i]);
        r.set(at + 2, 2, i < driveSequences.size() ? driveSequences[i] : 0);
    }
    return record;
}

} // namespace dgops
} // namespace plugins
