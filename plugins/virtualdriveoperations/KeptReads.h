#pragma once

// The records that the descriptors of the virtual-drive operations read,
// kept while a list of them is built: a drive's operations list holds one
// set for its descriptors, the controller's operations and a drive's first
// operations list one for all the descriptors they gather. Each answers as
// the read it stands for, status and all, and runs once: each drive's LDInfo
// record, the controller's CtrlInfo record, its generation name (by the
// session text it is asked with) and its configuration.

#include "plugins/model/ConfigurationRead.h"
#include "plugins/model/KeptRecords.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace plugins {
namespace vdops {

struct VirtualDriveRequest;

class KeptReads {
public:
    // Slot 101: the LDInfo record of the request's drive.
    const model::KeptRecord& ldInfo(const VirtualDriveRequest& request);
    // Slot 2: the CtrlInfo record.
    const model::KeptRecord& ctrlInfo(const VirtualDriveRequest& request);
    // Slot 1: the generation name asked with session text `session`; empty
    // when it cannot be read.
    const std::string& generation(const VirtualDriveRequest& request, const std::string& session);
    // The configuration (getConfigurationData).
    const model::KeptConfiguration& configuration(const VirtualDriveRequest& request);

private:
    model::KeptRecords<std::uint8_t> m_drives;
    model::KeptRecords<int> m_controller;
    std::map<std::string, std::string> m_generations;
    std::unique_ptr<model::KeptConfiguration> m_configuration;
};

} // namespace vdops
} // namespace plugins
