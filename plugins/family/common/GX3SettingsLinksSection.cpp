#include "plugins/family/common/GX3SettingsLinksSection.h"

#include "plugins/support/DocumentValues.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"

namespace plugins {
namespace gx3 {

using JC = constants::JsonConstants;
using namespace drovex;

namespace {

const std::uint8_t NO_TEMPERATURE = 255;

const char* coercionText(std::uint8_t mode)
{
    static const char* const TEXTS[] = {"NONE", "128MB", "1GB"};
    return mode < 3 ? TEXTS[mode] : nullptr;
}

const char* loadBalanceText(std::uint8_t mode)
{
    static const char* const TEXTS[] = {"AUTO", "NONE"};
    return mode < 2 ? TEXTS[mode] : nullptr;
}

bool bitOf(std::uint64_t word, unsigned bit)
{
    return (word >> bit) & 1u;
}

} // namespace

json::Object adapterStatus(std::uint16_t word, DocumentLine line)
{
    const bool gx3 = line == DocumentLine::GX3;
    json::Object status;
    if (gx3) {
        status["isSupportPdFwDownload"] = json::Boolean(bitOf(word, 0));
    }
    status["isLockKeyAssigned"] = json::Boolean(bitOf(word, 1));
    status["isLockKeyFailed"] = json::Boolean(bitOf(word, 2));
    if (gx3) {
        status["isLockKeyNotBackedup"] = json::Boolean(bitOf(word, 3));
    }
    status["isBiosDetected"] = json::Boolean(!bitOf(word, 4));
    status["isCacheIsPinned"] = json::Boolean(bitOf(word, 5));
    status["isLockKeyRebootRequired"] = json::Boolean(bitOf(word, 6));
    if (gx3) {
        status["isRollbackInProgress"] = json::Boolean(bitOf(word, 7));
        status["SSCPolicyWBSupported"] = json::Boolean(bitOf(word, 9));
    }
    status["isInSafeModeBoot"] = json::Boolean(bitOf(word, 10));
    status["isInMaintenanceMode"] = json::Boolean(bitOf(word, 11) || bitOf(word, 12));
    return status;
}

void writeStatusAndSettings(const ConstRecord& info, const ConstRecord& mfcDefaults, json::Object& properties,
                            DocumentLine line)
{
    properties["adapterStatus"] =
        adapterStatus(static_cast<std::uint16_t>(info.get(ctrlinfo::kAdapterStatus)), line);
    const auto temperature = static_cast<std::uint8_t>(info.get(ctrlinfo::kTemperatureCtrl));
    if (info.flag(ctrlinfo::kHwTempSensorCtrl) && temperature != NO_TEMPERATURE) {
        properties[JC::TEMPERATURE] = support::temperatureObject(temperature);
    }
    if (const char* coercion =
            coercionText(static_cast<std::uint8_t>(info.get(ctrlinfo::kCtrlPropCoercionMode)))) {
        properties["coercionMode"] = json::String(coercion);
    }
    properties["enableAutoRebuild"] = json::Boolean(info.get(ctrlinfo::kCtrlPropDisableAutoRebuild) == 0);
    properties["restoreHotSpareOnInsertion"] =
        json::Boolean(info.get(ctrlinfo::kCtrlPropRestoreHotSpareOnInsertion) != 0);
    properties["maintainDriveFailHistory"] =
        json::Boolean(info.get(ctrlinfo::kCtrlPropMaintainPdFailHistory) != 0);
    properties["abortConsistencyCheckOnError"] =
        json::Boolean(info.get(ctrlinfo::kCtrlPropAbortCCOnError) != 0);
    if (const char* balance =
            loadBalanceText(static_cast<std::uint8_t>(info.get(ctrlinfo::kCtrlPropLoadBalanceMode)))) {
        properties["loadBalanceMode"] = json::String(balance);
    }
    const std::uint64_t flags = info.get(ctrlinfo::kOnOffProperties);
    properties["enableCopyBack"] = json::Boolean(!bitOf(flags, 0));
    properties["enableHDDAutoCopyBackOnSMARTError"] = json::Boolean(bitOf(flags, 1));
    properties["enableSSDAutoCopyBackOnSMARTError"] = json::Boolean(bitOf(flags, 5));
    properties["correctUnconfiguredAreasDuringPR"] = json::Boolean(bitOf(flags, 2));
    properties["enableNCQ"] = json::Boolean(!bitOf(flags, 4));
    properties["enableProtection"] = json::Boolean(bitOf(flags, 16));
    properties["limitMaxRateSATA3G"] = json::Boolean(bitOf(flags, 29));
    properties["enableDriveActivityLED"] =
        json::Boolean(mfcDefaults.get(mfcdefaults::kDriveActivityLed) != 0);
}

void writeLinks(const DocumentContext& context, json::Object& value)
{
    const std::string& self = context.selfUri;
    const std::string server = context.uriPrefix + "/servers/" + context.serverId;
    json::Object& uris = value[JC::URIS];
    struct Link {
        const char* name;
        const char* segment;
    };
    static const Link BEFORE_ALERTS[] = {
        {"physicalDevices", "physicalDevices"},
        {"enclosures", "enclosures"},
        {"driveGroups", "driveGroups"},
        {"virtualDrives", "virtualDrives"},
        {"freeSpaces", "freeSpaces"},
        {"foreignConfiguration", "foreignConfiguration"},
        {"spares", "spares"},
        {"events", "eventhistory"},
        {"connectors", "connectors"},
        {"energypack", "energypack"},
        {"alarm", "alarm"},
        {"phys", "phys"},
        {"configurationService", "configurationService"},
    };
    for (const Link& link : BEFORE_ALERTS) {
        uris[link.name] = json::String(self + "/" + link.segment);
        if (context.line == DocumentLine::GX2 && std::string(link.name) == "phys") {
            uris["ttylog"] = json::String(self + "/ttylog");
        }
    }
    uris["alertConfiguration"] = json::String(server + "/alertConfiguration");
    uris["operations"] = json::String(self + "/operations");
    uris["systemdetail"] = json::String(server);
    uris["diagnostic"] = json::String(self + "/operations/REPORT");
    uris["downloadEvtLogs"] = json::String(self + "/event/operations/REPORT");
    uris["lanes"] = json::String(self + "/lanes");
}

} // namespace gx3
} // namespace plugins
