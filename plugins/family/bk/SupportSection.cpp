#include "plugins/family/bk/SupportSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cstdio>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

// The personality-change support text; null for codes without one.
const char* personalitySupportText(std::uint64_t code)
{
    switch (code) {
    case 0:
        return JC::NONE;
    case 1:
        return JC::PERSONALITY_FULL;
    case 2:
        return JC::PERSONALITY_READ_ONLY;
    default:
        return nullptr;
    }
}

void writeSupport(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    ConstRecord mfc(context.mfcDefaults.data(), context.mfcDefaults.size());
    json::ObjectBuilder support = properties.AddObject(JC::SUPPORT);
    support.Add(JC::POWER_SAVING, json::Boolean(info.flag(ctrlinfo::kPdOperationsSupportPowerState)));
    support.Add(JC::EMERGENCY_SPARE, json::Boolean(mfc.flag(mfcdefaults::kEmergencySpareSupport)));
    support.Add(JC::ONLINE_RESET, json::Boolean(info.flag(ctrlinfo::kAdapterOperations2SupportResetNow)));
    support.Add(JC::SHIELD_STATE, json::Boolean(mfc.flag(mfcdefaults::kShieldStateSupport)));
    {
        json::ObjectBuilder security = support.AddObject(JC::SECURITY);
        security.Add(JC::LKM, json::Boolean(false));
        security.Add(JC::EKM, json::Boolean(info.flag(ctrlinfo::kAdapterOperationsSupportEKM)));
    }
    support.Add(JC::REVERT_HS, json::Boolean(info.flag(ctrlinfo::kAdapterOperationsRevertibleHotSpare)));
    support.Add(JC::TRANSPORT_READY, json::Boolean(info.get(ctrlinfo::kMaxTransportableLds) != 0));
    support.Add(JC::HIDE_VD, json::Boolean(info.flag(ctrlinfo::kLdOperationsSupportHideVD)));
    if (const char* personality =
            personalitySupportText(info.get(ctrlinfo::kAdapterOperations3SupportPersonalityChange))) {
        support.Add(JC::PERSONALITY, json::String(personality));
    }
    support.Add(JC::PROFILE, json::Boolean(info.get(ctrlinfo::kAdapterOperations5SupportProfileChange) != 0));
    support.AddArray(JC::TYPE_PROTECTION_TYPES).Add(json::String(JC::NONE));
}

void writeSecurity(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    if (context.softwareRaid) {
        return;
    }
    const ConstRecord& info = context.ctrlInfo;
    json::ObjectBuilder security = properties.AddObject(JC::SECURITY);
    security.Add(JC::IS_KEY_ASSIGNED, json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyAssigned)));
    security.Add(JC::IS_KEY_RETRIEVED, json::Boolean(!info.flag(ctrlinfo::kAdapterStatusLockKeyFailed)));
    Bytes key(keyid::kSize, 0);
    std::string keyId;
    if (context.access.getControllerKeyId(key) == 0) {
        keyId = ConstRecord(key.data(), key.size()).text(keyid::kText);
    }
    security.Add(JC::KEY_ID, json::String(keyId));
    security.Add(JC::KEY_BIND, json::String(keyBindingText(info.u8(ctrlinfo::kLockKeyBinding.offset))));
}

void writeCluster(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    auto nodes = info.get(ctrlinfo::kClusterPermitted);
    if (nodes <= 1) {
        return;
    }
    std::string id = clusterIdText(info.bytes(ctrlinfo::kClusterId.offset, ctrlinfo::kClusterId.width),
                                   ctrlinfo::kClusterId.width);
    json::ObjectBuilder cluster = properties.AddObject(JC::CLUSTER);
    cluster.Add(JC::ID, json::String(id));
    cluster.Add(JC::DISPLAY_ID, json::String(id));
    cluster.Add(JC::TOPOLOGY, json::String(JC::HA));
    cluster.Add(JC::CLUSTER_NODES, json::Number(static_cast<double>(nodes)));
    json::ObjectBuilder status = cluster.AddObject(JC::STATUS);
    status.Add(JC::PEER_PRESENT, json::Boolean(info.flag(ctrlinfo::kClusterIsPeerPresent)));
    status.Add(JC::PEER_INCOMPAT, json::Boolean(!info.flag(ctrlinfo::kClusterIsPeerCompatible)));
    status.Add(JC::HW_INCOMPAT, json::Boolean(!info.flag(ctrlinfo::kClusterIsHWCompatible)));
    status.Add(JC::FW_INCOMPAT, json::Boolean(!info.flag(ctrlinfo::kClusterFwVersionMismatch)));
    status.Add(JC::SETTINGS_COMPAT, json::Boolean(!info.flag(ctrlinfo::kClusterCtrlPropIncompatible)));
    status.Add(JC::SECURITY_KEY_MATCH, json::Boolean(!info.flag(ctrlinfo::kClusterSecurityKeyMismatch)));
    status.Add(JC::FW_MODE, json::String(""));
}

} // namespace

std::string clusterIdText(const std::uint8_t* bytes, std::size_t length)
{
    std::string text;
    for (std::size_t i = 0; bytes != nullptr && i < length; ++i) {
        if (bytes[i] < 16) {
            text += "0";
        }
        if (bytes[i] != 0xFF) {
            char digits[4];
            std::snprintf(digits, sizeof digits, "%x", bytes[i]);
            text += digits;
        }
    }
    return text;
}

const char* keyBindingText(std::uint8_t binding)
{
    switch (binding) {
    case 0:
        return JC::NONE;
    case 1:
        return JC::FW;
    case 2:
        return JC::USER;
    case 3:
        return JC::TPM;
    case 4:
        return JC::EKM;
    default:
        return "";
    }
}

void writeSupportSecurityCluster(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    writeSupport(context, properties);
    writeSecurity(context, properties);
    writeCluster(context, properties);
}

} // namespace bk
} // namespace plugins
