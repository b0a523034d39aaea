/*
 * Turns raw controller record fields into the closing members of a controller document and builds
 * the links beside them. writeStatusAndSettings takes the status word, temperature and settings
 * from the info record and only the drive activity LED from the defaults record; it opens
 * "adapterStatus" and passes that builder to writeAdapterStatus. writeLinks reads neither record,
 * just the URIs, server id and document line of the context. The document line decides which
 * status bits and links appear. A temperature or mode without a usable value is left out of the
 * document.
 */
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

// Counts as no reading even while the sensor flag is set, so both must be checked before
// "temperature" is written.
const std::uint8_t NO_TEMPERATURE = 255;

// Gives null for a mode past the table, which the caller takes as "leave the member out": mode 1
// gives "128MB", mode 3 gives null. The bound must change together with the table.
const char* coercionText(std::uint8_t mode)
{
    static const char* const TEXTS[] = {"NONE", "128MB", "1GB"};
    return mode < 3 ? TEXTS[mode] : nullptr;
}

// Works like coercionText, with two modes: 2 and above give null and no "loadBalanceMode" member.
const char* loadBalanceText(std::uint8_t mode)
{
    static const char* const TEXTS[] = {"AUTO", "NONE"};
    return mode < 2 ? TEXTS[mode] : nullptr;
}

// Bit 0 is the lowest, so word 0x12 has bits 1 and 4 set. The bit must stay below 64, the width of
// the word, or the shift is undefined.
bool bitOf(std::uint64_t word, unsigned bit)
{
    return (word >> bit) & 1u;
}

} // namespace

// For example, word 0x0812 has bits 1, 4 and 11 set: the lock key is assigned, "isBiosDetected" is
// false and "isInMaintenanceMode" is true. Bit 8 is written for no document line.
void writeAdapterStatus(std::uint16_t word, DocumentLine line, json::ObjectBuilder& status)
{
    const bool gx3 = line == DocumentLine::GX3;
    if (gx3) {
        status.Add("isSupportPdFwDownload", json::Boolean(bitOf(word, 0)));
    }
    status.Add("isLockKeyAssigned", json::Boolean(bitOf(word, 1)));
    status.Add("isLockKeyFailed", json::Boolean(bitOf(word, 2)));
    if (gx3) {
        status.Add("isLockKeyNotBackedup", json::Boolean(bitOf(word, 3)));
    }
    // Bit 4 has the opposite sense to its neighbours: a clear bit is written as true.
    status.Add("isBiosDetected", json::Boolean(!bitOf(word, 4)));
    status.Add("isCacheIsPinned", json::Boolean(bitOf(word, 5)));
    status.Add("isLockKeyRebootRequired", json::Boolean(bitOf(word, 6)));
    if (gx3) {
        status.Add("isRollbackInProgress", json::Boolean(bitOf(word, 7)));
        status.Add("SSCPolicyWBSupported", json::Boolean(bitOf(word, 9)));
    }
    status.Add("isInSafeModeBoot", json::Boolean(bitOf(word, 10)));
    // Two separate bits lead to the one member; either is enough.
    status.Add("isInMaintenanceMode", json::Boolean(bitOf(word, 11) || bitOf(word, 12)));
}

void writeStatusAndSettings(const ConstRecord& info, const ConstRecord& mfcDefaults,
                            json::ObjectBuilder& properties, DocumentLine line)
{
    {
        // The enclosing braces end the nested builder before properties receives its next member.
        json::ObjectBuilder status = properties.AddObject("adapterStatus");
        writeAdapterStatus(static_cast<std::uint16_t>(info.get(ctrlinfo::kAdapterStatus)), line, status);
    }
    const auto temperature = static_cast<std::uint8_t>(info.get(ctrlinfo::kTemperatureCtrl));
    if (info.flag(ctrlinfo::kHwTempSensorCtrl) && temperature != NO_TEMPERATURE) {
        support::addSize(properties, JC::TEMPERATURE, temperature, JC::CELSIUS);
    }
    if (const char* coercion =
            coercionText(static_cast<std::uint8_t>(info.get(ctrlinfo::kCtrlPropCoercionMode)))) {
        properties.Add("coercionMode", json::String(coercion));
    }
    // The record holds a "disable" field, so 0 becomes true here, unlike the settings after it.
    properties.Add("enableAutoRebuild", json::Boolean(info.get(ctrlinfo::kCtrlPropDisableAutoRebuild) == 0));
    properties.Add("restoreHotSpareOnInsertion",
                   json::Boolean(info.get(ctrlinfo::kCtrlPropRestoreHotSpareOnInsertion) != 0));
    properties.Add("maintainDriveFailHistory",
                   json::Boolean(info.get(ctrlinfo::kCtrlPropMaintainPdFailHistory) != 0));
    properties.Add("abortConsistencyCheckOnError",
                   json::Boolean(info.get(ctrlinfo::kCtrlPropAbortCCOnError) != 0));
    if (const char* balance =
            loadBalanceText(static_cast<std::uint8_t>(info.get(ctrlinfo::kCtrlPropLoadBalanceMode)))) {
        properties.Add("loadBalanceMode", json::String(balance));
    }
    // One word carries the eight switches below. Bits 0 and 4 are inverted: with flags 0x11 both
    // "enableCopyBack" and "enableNCQ" are false.
    const std::uint64_t flags = info.get(ctrlinfo::kOnOffProperties);
    properties.Add("enableCopyBack", json::Boolean(!bitOf(flags, 0)));
    properties.Add("enableHDDAutoCopyBackOnSMARTError", json::Boolean(bitOf(flags, 1)));
    properties.Add("enableSSDAutoCopyBackOnSMARTError", json::Boolean(bitOf(flags, 5)));
    properties.Add("correctUnconfiguredAreasDuringPR", json::Boolean(bitOf(flags, 2)));
    properties.Add("enableNCQ", json::Boolean(!bitOf(flags, 4)));
    properties.Add("enableProtection", json::Boolean(bitOf(flags, 16)));
    properties.Add("limitMaxRateSATA3G", json::Boolean(bitOf(flags, 29)));
    properties.Add("enableDriveActivityLED",
                   json::Boolean(mfcDefaults.get(mfcdefaults::kDriveActivityLed) != 0));
}

// The context must come from the constructor that takes the request; the shorter one leaves the
// strings empty, and the links would lose their server and controller parts.
void writeLinks(const DocumentContext& context, json::ObjectBuilder& value)
{
    const std::string& self = context.selfUri;
    // The prefix is added here for the server links only; selfUri is used as it stands. Prefix
    // "/api" and server "5" give "/api/servers/5".
    const std::string server = context.uriPrefix + "/servers/" + context.serverId;
    json::ObjectBuilder uris = value.AddObject(JC::URIS);
    struct Link {
        const char* name;
        const char* segment;
    };
    // Name and path segment are kept apart because they can differ, as "events" does, which links
    // to "eventhistory".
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
        uris.Add(link.name, json::String(self + "/" + link.segment));
        // The name is compared as a std::string so that the text counts, not the pointer. The
        // check sits inside the loop to put "ttylog" directly after "phys".
        if (context.line == DocumentLine::GX2 && std::string(link.name) == "phys") {
            uris.Add("ttylog", json::String(self + "/ttylog"));
        }
    }
    uris.Add("alertConfiguration", json::String(server + "/alertConfiguration"));
    uris.Add("operations", json::String(self + "/operations"));
    uris.Add("systemdetail", json::String(server));
    uris.Add("diagnostic", json::String(self + "/operations/REPORT"));
    uris.Add("downloadEvtLogs", json::String(self + "/event/operations/REPORT"));
    uris.Add("lanes", json::String(self + "/lanes"));
}

} // namespace gx3
} // namespace plugins
