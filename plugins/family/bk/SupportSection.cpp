#include "plugins/family/bk/SupportSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <cstdio>
#include <utility>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

void writeSupport(BKDocumentContext& context, json::Object& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    ConstRecord mfc(context.mfcDefaults.data(), context.mfcDefaults.size());
    json::Object& support = properties[JC::SUPPORT];
    support[JC::POWER_SAVING] = json::Boolean(info.flag(ctrlinfo::kPdOperationsSupportPowerState));
    support[JC::EMERGENCY_SPARE] = json::Boolean(mfc.flag(mfcdefaults::kEmergencySpareSupport));
    support[JC::ONLINE_RESET] = json::Boolean(info.flag(ctrlinfo::kAdapterOperations2SupportResetNow));
    support[JC::SHIELD_STATE] = json::Boolean(mfc.flag(mfcdefaults::kShieldStateSupport));
    json::Object& security = support[JC::SECURITY];
    security[JC::LKM] = json::Boolean(false);
    security[JC::EKM] = json::Boolean(info.flag(ctrlinfo::kAdapterOperationsSupportEKM));
    support[JC::REVERT_HS] = json::Boolean(info.flag(ctrlinfo::kAdapterOperationsRevertibleHotSpare));
    support[JC::TRANSPORT_READY] = json::Boolean(info.get(ctrlinfo::kMaxTransportableLds) != 0);
    support[JC::HIDE_VD] = json::Boolean(info.flag(ctrlinfo::kLdOperationsSupportHideVD));
    switch (info.get(ctrlinfo::kAdapterOperations3SupportPersonalityChange)) {
    case 0:
        support[JC::PERSONALITY] = json::String(JC::NONE);
        break;
    case 1:
        support[JC::PERSONALITY] = json::String(JC::PERSONALITY_FULL);
        break;
    case 2:
        support[JC::PERSONALITY] = json::String(JC::PERSONALITY_READ_ONLY);
        break;
    default:
        break;
    }
    support[JC::PROFILE] = json::Boolean(info.get(ctrlinfo::kAdapterOperations5SupportProfileChange) != 0);
    json::Array protection;
    protection.Insert(json::String(JC::NONE));
    support[JC::TYPE_PROTECTION_TYPES] = std::move(protection);
}

void writeSecurity(BKDocumentContext& context, json::Object& properties)
{
    if (context.softwareRaid) {
        return;
    }
    const ConstRecord& info = context.ctrlInfo;
    json::Object& security = properties[JC::SECURITY];
    security[JC::IS_KEY_ASSIGNED] = json::Boolean(info.flag(ctrlinfo::kAdapterStatusLockKeyAssigned));
    security[JC::IS_KEY_RETRIEVED] = json::Boolean(!info.flag(ctrlinfo::kAdapterStatusLockKeyFailed));
    Bytes key(keyid::kSize, 0);
    std::string keyId;
    if (context.access.getControllerKeyId(key) == 0) {
        keyId = ConstRecord(key.data(), key.size()).text(keyid::kText);
    }
    security[JC::KEY_ID] = json::String(keyId);
    security[JC::KEY_BIND] = json::String(keyBindingText(info.u8(ctrlinfo::kLockKeyBinding.offset)));
}

void writeCluster(BKDocumentContext& context, json::Object& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    auto nodes = info.get(ctrlinfo::kClusterPermitted);
    if (nodes <= 1) {
        return;
    }
    std::string id = clusterIdText(info.bytes(ctrlinfo::kClusterId.offset, ctrlinfo::kClusterId.width),
                                   ctrlinfo::kClusterId.width);
    json::Object& cluster = properties[JC::CLUSTER];
    cluster[JC::ID] = json::String(id);
    cluster[JC::DISPLAY_ID] = json::String(id);
    cluster[JC::TOPOLOGY] = json::String(JC::HA);
    cluster[JC::CLUSTER_NODES] = json::Number(static_cast<double>(nodes));
    json::Object& status = cluster[JC::STATUS];
    status[JC::PEER_PRESENT] = json::Boolean(info.flag(ctrlinfo::kClusterIsPeerPresent));
    status[JC::PEER_INCOMPAT] = json::Boolean(!info.flag(ctrlinfo::kClusterIsPeerCompatible));
    status[JC::HW_INCOMPAT] = json::Boolean(!info.flag(ctrlinfo::kClusterIsHWCompatible));
    status[JC::FW_INCOMPAT] = json::Boolean(!info.flag(ctrlinfo::kClusterFwVersionMismatch));
    status[JC::SETTINGS_COMPAT] = json::Boolean(!info.flag(ctrlinfo::kClusterCtrlPropIncompatible));
    status[JC::SECURITY_KEY_MATCH] = json::Boolean(!info.flag(ctrlinfo::kClusterSecurityKeyMismatch));
    status[JC::FW_MODE] = json::String("");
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

void writeSupportSecurityCluster(BKDocumentContext& context, json::Object& properties)
{
    LOG_FUNCTION_ENTRY();
    writeSupport(context, properties);
    writeSecurity(context, properties);
    writeCluster(context, properties);
}

} // namespace bk
} // namespace plugins
