/*
 * Puts a keep-once layer in front of the controller library's reads, so that descriptors built
 * together share one answer. The record methods hand a keyed store the record size and a lambda
 * that fills the buffer, while the two `ask` methods keep their answer behind a pointer that is
 * null until the first call. No key includes the controller id, so one instance must serve a
 * single controller.
 */
#include "plugins/physicaldisk/DriveOperationReads.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/PhysicalDrive.h"

namespace plugins {
namespace physicaldisk {

OperationReads::OperationReads() = default;
OperationReads::~OperationReads() = default;

const model::KeptRecord& OperationReads::progress(const model::DriveContext& c, std::uint16_t deviceId)
{
    // Keyed by device id alone; the context matters only to the call that really reads.
    return m_progress.once(deviceId, drovex::pdprogress::kSize, [&c, deviceId](std::uint8_t* data) {
        return c.table.getPhysicalDeviceProgress(c.controllerId.value(), deviceId, data, c.serverId.c_str(),
                                                 c.sessionId.c_str());
    });
}

const model::KeptRecord& OperationReads::allowedOptions(const model::DriveContext& c)
{
    return m_controller.once(Whole::AllowedOptions, drovex::configallowed::kSize, [&c](std::uint8_t* data) {
        return c.table.getConfigurationAllowedOptions(c.controllerId.value(), data, c.serverId.c_str(),
                                                      c.sessionId.c_str());
    });
}

const model::KeptRecord& OperationReads::personality(const model::DriveContext& c)
{
    return m_controller.once(Whole::Personality, drovex::personalityinfo::kSize, [&c](std::uint8_t* data) {
        return c.table.getControllerPersonalityInfo(c.controllerId.value(), data, c.serverId.c_str(),
                                                    c.sessionId.c_str());
    });
}

bool OperationReads::localServer(const std::function<bool()>& ask)
{
    // Null means not asked yet, which keeps a stored false apart from no answer. If `ask` throws,
    // nothing is stored and the next call asks again.
    if (!m_localServer) {
        m_localServer = std::make_unique<bool>(ask());
    }
    return *m_localServer;
}

const model::ArrayHelperAnswer&
OperationReads::arrayHelper(const std::function<model::ArrayHelperAnswer()>& ask)
{
    // Later callers get the first answer and their own `ask` is not run; the reference lives as
    // long as this object.
    if (!m_arrayHelper) {
        m_arrayHelper = std::make_unique<model::ArrayHelperAnswer>(ask());
    }
    return *m_arrayHelper;
}

} // namespace physicaldisk
} // namespace plugins
