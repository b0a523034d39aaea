/*
 * Builds the diagnostic document of one controller: identity, PCI location, storage summary,
 * allowed options, alarm and a detailed ctrlInfo object decoded from the controller-info record.
 * ControllerPluginBK::diagnostic and getControllerDiagInfo both go through answerDiagnostic, which
 * sets up the command-table access and calls buildDiagnosticDocument. The controller-info record
 * is read first, because the kind, the software-RAID test and most later fields come from it. The
 * kind travels back through an output parameter, and getControllerDiagInfo applies it to the
 * plugin.
 */
#include "plugins/family/bk/ControllerDiagnosticDocument.h"

#include "plugins/family/bk/BKControllerKind.h"
#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/family/bk/CountsSection.h"
#include "plugins/family/bk/DiagnosticCapabilities.h"
#include "plugins/family/bk/HardwareSection.h"
#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/model/ControllerFamilyAnswers.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <algorithm>
#include <cstdio>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;
namespace ci = drovex::ctrlinfo;

namespace {

constexpr std::size_t MFC_DEFAULTS_SIZE = drovex::mfcdefaults::kSize;
constexpr drovex::Field MFC_SAS_ADDRESS{0x00, 8};
constexpr std::size_t PCI_INFO_SIZE = drovex::pciinfo::kSize;
constexpr drovex::Field PCI_BUS_NUMBER{0x00, 4};
constexpr drovex::Field PCI_DEVICE_NUMBER{0x04, 1};
// What the document shows for the PCI location when it cannot be read.
constexpr double PCI_UNKNOWN = 3;
constexpr std::size_t ALLOWED_OPTIONS_SIZE = drovex::configallowed::kSize;
constexpr drovex::BitField ADD_CONFIG_ALLOWED{0x00, 4, 0, 1};
constexpr drovex::BitField CLEAR_CONFIG_ALLOWED{0x00, 4, 1, 1};
constexpr std::size_t CONTROLLER_TIME_SIZE = drovex::ctrltime::kSize;
constexpr std::size_t DRIVER_VERSION_SIZE = drovex::driverversion::kSize;
// With a width of 32 the text takes bytes 60 to 91 of the record, so driverVersionText needs at
// least 92 bytes.
constexpr std::size_t DRIVER_VERSION_TEXT = 0x3C;
constexpr std::size_t DRIVER_VERSION_WIDTH = 32;

// JSON numbers are doubles here, exact for integers up to 2^53 and rounded above that. The 64-bit
// port and SAS addresses are therefore written as hex text and do not pass through this helper.
json::Number number(std::uint64_t value)
{
    return json::Number(static_cast<double>(value));
}

// Writes one member per listed pair and returns the object by value, so callers can add further
// members to it. The bits come out as numbers, 0 or 1 for a single bit, not as JSON booleans.
json::Object bits(const drovex::ConstRecord& record,
                  std::initializer_list<std::pair<const char*, drovex::BitField>> list)
{
    json::Object object;
    for (const auto& entry : list) {
        object[entry.first] = number(record.get(entry.second));
    }
    return object;
}

// The four PCI ids are narrowed to 16 bits for the hex formatter; controllerId stays a plain
// number.
json::Object pci(const drovex::ConstRecord& r)
{
    json::Object object;
    object["vendorId"] = json::String(support::hexId16(static_cast<std::uint16_t>(r.get(ci::kPciVendorId))));
    object["deviceId"] = json::String(support::hexId16(static_cast<std::uint16_t>(r.get(ci::kPciDeviceId))));
    object["subVendorId"] =
        json::String(support::hexId16(static_cast<std::uint16_t>(r.get(ci::kPciSubVendorId))));
    object["subDeviceId"] =
        json::String(support::hexId16(static_cast<std::uint16_t>(r.get(ci::kPciSubDeviceId))));
    object["controllerId"] = number(r.get(ci::kPciControllerId));
    return object;
}

json::Object hostInterface(const drovex::ConstRecord& r)
{
    json::Object object = bits(r, {{"pcix", ci::kHostInterfacePcix},
                                   {"pcie", ci::kHostInterfacePcie},
                                   {"iSCSI", ci::kHostInterfaceISCSI},
                                   {"sas_3G", ci::kHostInterfaceSas3G},
                                   {"sriov", ci::kHostInterfaceSriov}});
    object["maxPciLinkSpeed"] = number(r.get(ci::kHostInterfaceMaxPciLinkSpeed));
    object["pciLinkSpeed"] = number(r.get(ci::kHostInterfacePciLinkSpeed));
    object["portCount"] = number(r.get(ci::kHostInterfacePortCount));
    // A single address is shown, the first one, whatever portCount says.
    object["portAddr"] = json::String(support::hexAddress64(r.get(ci::kHostPortAddr0)));
    return object;
}

json::Object deviceInterface(const drovex::ConstRecord& r)
{
    json::Object object = bits(r, {{"spi", ci::kDeviceInterfaceSpi},
                                   {"sas_3G", ci::kDeviceInterfaceSas3G},
                                   {"sata_1_5G", ci::kDeviceInterfaceSata15G},
                                   {"sata_3G", ci::kDeviceInterfaceSata3G},
                                   {"sas_6G", ci::kDeviceInterfaceSas6G},
                                   {"sas_12G", ci::kDeviceInterfaceSas12G},
                                   {"sata_6G", ci::kDeviceInterfaceSata6G}});
    object["type"] = number(r.get(ci::kDeviceInterfaceType));
    object["portCount"] = number(r.get(ci::kDeviceInterfacePortCount));
    // Read as one 64-bit value at the field's place, so here too one address is shown regardless
    // of portCount.
    object["portAddr"] = json::String(support::hexAddress64(r.u64(ci::kDevicePortAddr)));
    return object;
}

json::Object imageComponents(const drovex::ConstRecord& r)
{
    json::Object object;
    const std::uint64_t count = r.get(ci::kImageComponentCount);
    utils::formatted_log_t(utils::DEBUG, "ctrlInfo.imageComponentCount:%1%") % count;
    // The count is reported by the controller and is capped at the table's capacity, so the loop
    // stays within the component table. The uncapped value still appears in the document as
    // imageComponentCount.
    const std::size_t shown =
        static_cast<std::size_t>(std::min<std::uint64_t>(count, ci::kMaxImageComponents));
    for (std::size_t i = 0; i < shown; ++i) {
        // Each component gets a view of its own, so its field offsets count from the component's
        // start. Component i = 2 begins two component sizes into the table and needs a record
        // reaching three sizes in; if the record is shorter, the view has size 0 and covers no
        // bytes beyond it.
        const drovex::ConstRecord component(
            r.data() + ci::kImageComponents + i * ci::kImageComponentSize,
            r.size() >= ci::kImageComponents + (i + 1) * ci::kImageComponentSize ? ci::kImageComponentSize
                                                                                 : 0);
        std::string name = component.text(ci::kImageComponentName);
        // The comparisons below are exact, so a name still carrying padding would match none of
        // them and its version would be missing from the document.
        utils::StringHelper::trim(name);
        utils::formatted_log_t(utils::DEBUG, "strImageName:%1%") % name;
        const json::String version(component.text(ci::kImageComponentVersion));
        // Names not listed here are skipped without an error. If a name occurs twice, the later
        // component overwrites the earlier one's values.
        if (name == "APP") {
            object["fwVersion"] = version;
            object["fwBuildDate"] = json::String(component.text(ci::kImageComponentBuildDate));
            object["fwBuildTime"] = json::String(component.text(ci::kImageComponentBuildTime));
        }
        if (name == "BIOS") {
            object["biosVersion"] = version;
        }
        if (name == "PCLI") {
            object["pcliVersion"] = version;
        }
        if (name == "BCON") {
            object["bconVersion"] = version;
        }
        // Two names feed the same key, so if both are present the one later in the table is shown.
        if (name == "NVDT" || name == "NVDATA") {
            object["nvdtVersion"] = version;
        }
        if (name == "BTBL") {
            object["btblVersion"] = version;
        }
        if (name == "BOOT") {
            object["bootVersion"] = version;
        }
    }
    return object;
}

json::Object hwPresent(const drovex::ConstRecord& r)
{
    return bits(r, {{"energypack", ci::kHwPresentEnergyPack},
                    {"alarm", ci::kHwPresentAlarm},
                    {"nvram", ci::kHwPresentNvram},
                    {"uart", ci::kHwPresentUart},
                    {"memory", ci::kHwPresentMemory},
                    {"FLASH", ci::kHwPresentFlash},
                    {"tPM", ci::kHwPresentTpm},
                    {"expander", ci::kHwPresentExpander},
                    {"ROC-TEMPSENSOR", ci::kHwPresentTempSensorRoc},
                    {"tempSensorCtrl", ci::kHwPresentTempSensorCtrl},
                    {"ssmSupport", ci::kHwPresentSsmSupport}});
}

// Returns an empty text for a record too short to hold the field. This covers a failed read as
// well, since buildDiagnosticDocument empties the buffer in that case.
std::string driverVersionText(const Bytes& record)
{
    if (record.size() < DRIVER_VERSION_TEXT + DRIVER_VERSION_WIDTH) {
        return std::string();
    }
    return utils::Conversion::U8ArrayToString(record.data() + DRIVER_VERSION_TEXT, DRIVER_VERSION_WIDTH);
}

json::Object cluster(const drovex::ConstRecord& r)
{
    json::Object object = bits(r, {{"isPeerPresent", ci::kClusterIsPeerPresent},
                                   {"isPeerCompatible", ci::kClusterIsPeerCompatible},
                                   {"isHWCompatible", ci::kClusterIsHWCompatible},
                                   {"fwVersionMismatch", ci::kClusterFwVersionMismatch},
                                   {"ctrlPropIncompatible", ci::kClusterCtrlPropIncompatible}});
    // The record holds a mismatch bit while the document states a match, so the flag is inverted:
    // bit 0 gives true, bit 1 gives false. Unlike the numeric bits above, this member is a
    // boolean.
    object["isSecurityKeyMatched"] = json::Boolean(!r.flag(ci::kClusterSecurityKeyMismatch));
    return object;
}

json::Object iov(const drovex::ConstRecord& r)
{
    json::Object object;
    object["maxVFsSupported"] = number(r.get(ci::kIovMaxVFsSupported));
    object["numVFsEnabled"] = number(r.get(ci::kIovNumVFsEnabled));
    object["requestorId"] = number(r.get(ci::kIovRequestorId));
    return object;
}

void writeNumber(json::Object& target, const char* name, const drovex::ConstRecord& r, drovex::Field field)
{
    target[name] = number(r.get(field));
}

} // namespace

// Joins the id's bytes as two lowercase hex digits each, in record order, leaving out every 0xFF
// byte wherever it stands. The bytes 0a ff 3c give "0a3c", and an id made up of 0xFF alone gives
// an empty text.
std::string clusterIdText(const drovex::ConstRecord& ctrlInfo)
{
    std::string text;
    for (std::size_t i = 0; i < ci::kClusterId.width; ++i) {
        const unsigned byte = ctrlInfo.u8(ci::kClusterId.offset + i);
        if (byte == 0xFF) {
            continue;
        }
        // Two hex digits and the terminating zero; %02x keeps the leading zero, so 0x0a takes two
        // places like any other byte.
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", byte);
        text += digits;
    }
    return text;
}

// Time and driver version: two reads of the same controller.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object diagnosticControllerInfo(const drovex::ConstRecord& r, bool softwareRaid, const Bytes& time,
                                      const Bytes& driverVersion)
{
    json::Object info;
    info["pci"] = pci(r);
    info["hostInterface"] = hostInterface(r);
    info["deviceInterface"] = deviceInterface(r);
    writeNumber(info, "imageCheckWord", r, ci::kImageCheckWord);
    writeNumber(info, "imageComponentCount", r, ci::kImageComponentCount);
    info["imageComponent"] = imageComponents(r);
    writeNumber(info, "maxArms", r, ci::kMaxArms);
    writeNumber(info, "maxSpans", r, ci::kMaxSpans);
    writeNumber(info, "maxArrays", r, ci::kMaxArrays);
    writeNumber(info, "maxLDs", r, ci::kMaxLDs);
    info["productName"] = json::String(r.text(ci::kProductName));
    info["serialNo"] = json::String(r.text(ci::kSerialNo));
    info["hwPresent"] = hwPresent(r);
    // An empty buffer is the sign that the time could not be read; the key is then left out,
    // whereas driverVersion below is written even when its text is empty.
    if (!time.empty()) {
        info["currentFwTime"] =
            json::String(controllerTimeText(drovex::ConstRecord(time.data(), time.size())));
    }
    writeNumber(info, "maxConcurrentCmds", r, ci::kMaxConcurrentCmds);
    writeNumber(info, "maxSGECount", r, ci::kMaxSGECount);
    writeNumber(info, "maxRequestSize", r, ci::kMaxRequestSize);
    writeNumber(info, "ldPresentCount", r, ci::kLdPresentCount);
    writeNumber(info, "ldDegradedCount", r, ci::kLdDegradedCount);
    writeNumber(info, "ldOfflineCount", r, ci::kLdOfflineCount);
    writeNumber(info, "pdPresentCount", r, ci::kPdPresentCount);
    writeNumber(info, "pdDiskPresentCount", r, ci::kPdDiskPresentCount);
    writeNumber(info, "pdDiskPredFailureCount", r, ci::kPdDiskPredFailureCount);
    writeNumber(info, "pdDiskFailedCount", r, ci::kPdDiskFailedCount);
    writeNumber(info, "nvramSize", r, ci::kNvramSize);
    writeNumber(info, "memorySize", r, ci::kMemorySize);
    writeNumber(info, "flashSize", r, ci::kFlashSize);
    writeNumber(info, "memCorrectableErrorCount", r, ci::kMemCorrectableErrorCount);
    writeNumber(info, "memUnCorrectableErrorCount", r, ci::kMemUncorrectableErrorCount);
    writeNumber(info, "maxHANodes", r, ci::kClusterPermitted);
    writeNumber(info, "clusterPermitted", r, ci::kClusterPermitted);
    writeNumber(info, "clusterActive", r, ci::kClusterActive);
    writeNumber(info, "maxStripsPerIo", r, ci::kMaxStripsPerIo);
    // Adds its members straight to info, next to the ones written here, so a key used on both
    // sides would be overwritten by the later write.
    writeDiagnosticCapabilities(info, r, softwareRaid);
    info["driverVersion"] = json::String(driverVersionText(driverVersion));
    writeNumber(info, "maxDAPdCountSpinup60", r, ci::kMaxDAPdCountSpinup60);
    writeNumber(info, "temperatureROC", r, ci::kTemperatureROC);
    writeNumber(info, "temperatureCtrl", r, ci::kTemperatureCtrl);
    writeNumber(info, "maxConfigurablePds", r, ci::kMaxConfigurablePds);
    info["cluster"] = cluster(r);
    info["clusterId"] = json::String(clusterIdText(r));
    info["iov"] = iov(r);
    return info;
}

// Two reads are essential, the controller info and the allowed options: if either fails, its
// status is answered and the build stops. The defaults, PCI location, time and driver version are
// optional, and each has its own fallback. The request's uri has to be in response on entry,
// because it is read back for the self link.
Status buildDiagnosticDocument(BKControllerAccess& access, const AllowedOptionsRead& allowedOptions,
                               const DiagnosticRequest& request, json::Object& response, std::string& kind)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    response["ctrlId"] = number(request.controllerId.value());

    // Buffers start cleared: a short answer never leaves stale bytes behind.
    Bytes ctrlInfo(ci::kSize, 0);
    // If this fails, kind has not been touched yet, which is how the caller can tell that the
    // controller was never identified.
    int status = access.getControllerInfo(ctrlInfo);
    if (status != 0) {
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    const drovex::ConstRecord record(ctrlInfo.data(), ctrlInfo.size());
    // Set as soon as the record is there, so the caller receives the kind even if a later read
    // fails.
    kind = controllerKindOf(record);
    response[JC::SUB_TYPE] = json::String(kind);

    const bool energyPackPresent = record.flag(ci::kHwPresentEnergyPack);
    Bytes mfcDefaults(MFC_DEFAULTS_SIZE, 0);
    // Not fatal. The buffer is cleared again because a failed call may have written part of it;
    // the SAS address is then formatted from zero bytes.
    if (access.getMfcDefaults(mfcDefaults) != 0) {
        mfcDefaults.assign(MFC_DEFAULTS_SIZE, 0);
    }
    const bool softwareRaid = ControllerPluginBK::isYGVController(record);
    utils::formatted_log_t(utils::DEBUG, "isYGVController(&ctrlInfo):%1%") % softwareRaid;
    // A software-RAID controller gets no SAS address member at all, although its defaults were
    // read above.
    if (!softwareRaid) {
        const drovex::ConstRecord mfc(mfcDefaults.data(), mfcDefaults.size());
        response[JC::SAS_ADDRESS] = json::String(support::hexAddress64(mfc.get(MFC_SAS_ADDRESS)));
    }

    Bytes pciInfo(PCI_INFO_SIZE, 0);
    status = access.getPCIInfo(pciInfo);
    // An unreadable PCI location is logged and replaced in both fields, and the document goes on
    // without it.
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % access.errorText(status);
        response["busId"] = json::Number(PCI_UNKNOWN);
        response[JC::DEVICE_ID] = json::Number(PCI_UNKNOWN);
    } else {
        const drovex::ConstRecord pci(pciInfo.data(), pciInfo.size());
        response["busId"] = number(pci.get(PCI_BUS_NUMBER));
        response[JC::DEVICE_ID] = number(pci.get(PCI_DEVICE_NUMBER));
    }

    // Taken from what the caller put into response; this function does not set that uri itself. It
    // is copied here and written again under self near the end.
    const std::string selfUri = static_cast<json::String&>(response[JC::URI]).Value();
    const std::string controllerUri =
        request.uriPrefix + "/servers/" + request.serverId + "/controller/" + request.controllerIdText;

    json::Object summary;
    // Filled into a separate object so that only its storage part reaches the response; whatever
    // else the summary holds is dropped.
    getConfigurationInfo(access, summary);
    response[JC::STORAGE] = summary[JC::STORAGE];

    json::Object metaData;
    metaData[JC::SIZE] = number(record.get(ci::kDdfSize));
    metaData[JC::UNIT] = json::String("MB");
    response["metaData"] = metaData;

    Bytes options(ALLOWED_OPTIONS_SIZE, 0);
    // This read arrives as a function argument and not through access. It is required, because
    // without it the two permissions below could not be stated.
    status = allowedOptions(options);
    if (status != 0) {
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    const drovex::ConstRecord allowed(options.data(), options.size());
    json::Object isConfigAllowed;
    // Both conditions must hold. A session without full access gets false for both members even
    // when the controller would allow the operation.
    isConfigAllowed["addConfig"] = json::Boolean(request.fullAccess && allowed.flag(ADD_CONFIG_ALLOWED));
    isConfigAllowed["clearConfig"] = json::Boolean(request.fullAccess && allowed.flag(CLEAR_CONFIG_ALLOWED));
    response["isConfigAllowed"] = isConfigAllowed;
    response["energyPackPresent"] = json::Boolean(energyPackPresent);

    json::Object alarm;
    // Whether an alarm is present and whether it is enabled come from separate fields, so the
    // section is written even without the hardware, with available false and a state beside it.
    alarm["available"] = json::Boolean(record.flag(ci::kHwPresentAlarm));
    alarm[JC::STATE] = json::String(record.get(ci::kCtrlPropAlarmEnable) != 0 ? "ENABLED" : "DISABLED");
    alarm[JC::URI] = json::String(controllerUri + "/" + JC::ALARM);
    response[JC::ALARM] = alarm;

    Bytes time(CONTROLLER_TIME_SIZE, 0);
    // Emptying the buffer, rather than leaving it zeroed, is what tells diagnosticControllerInfo
    // to leave the time out instead of formatting a time made of zeros.
    if (access.getControllerTime(time) != 0) {
        time.clear();
    }
    Bytes driverVersion(DRIVER_VERSION_SIZE, 0);
    // Same signal as for the time, but here the empty buffer turns into an empty driverVersion
    // text.
    if (access.getDriverVersion(driverVersion) != 0) {
        driverVersion.clear();
    }
    response["ctrlInfo"] = diagnosticControllerInfo(record, softwareRaid, time, driverVersion);

    json::Object self;
    self[JC::URI] = json::String(selfUri);
    response[JC::SELF] = self;
    json::Object root;
    root[JC::URI] = json::String(request.uriPrefix + "/summary");
    response["root"] = root;
    return reply.success();
}

} // namespace bk

namespace {

// The document of a controller whose path values were read; `kind` receives
// the controller's kind once its record is read.
http::HTTPCommand::HTTPStatus_ answerDiagnostic(const BasePlugin& plugin, const model::FamilyTarget& target,
                                                json::Object& response, std::string& kind)
{
    // The target is copied field by field into a DiagnosticRequest, so the document builder
    // depends on neither the plugin framework's target type nor the preferences.
    support::Reply reply(response);
    bk::DiagnosticRequest document;
    document.serverId = target.serverId;
    document.controllerId = target.controller.id();
    document.controllerIdText = target.controller.text();
    document.requestUri = target.requestUri;
    document.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string& session = target.session;
    document.fullAccess = target.access.full;

    const _COMMAND_HELPER_INFO* table = support::commandTable();
    // The controller id is written here because buildDiagnosticDocument, which normally does it
    // first, is not reached. kind stays empty.
    if (table == nullptr) {
        response["ctrlId"] = json::Number(document.controllerId.value());
        return reply.repositoryNotInitialized();
    }
    bk::CommandTableAccess access(*table, plugin, document.controllerId.value(), document.serverId, session);
    const std::uint32_t controller = document.controllerId.value();
    const std::string serverId = document.serverId;
    // Captures copies of the ids and the session, so the c_str() pointers handed to the command
    // belong to the lambda itself and stay valid for each call. The record is cleared first, and
    // the caller must have sized it, as no length is passed.
    bk::AllowedOptionsRead allowedOptions = [table, controller, serverId, session](bk::Bytes& record) {
        std::fill(record.begin(), record.end(), 0);
        return table->getConfigurationAllowedOptions(controller, record.data(), serverId.c_str(),
                                                     session.c_str());
    };
    return bk::buildDiagnosticDocument(access, allowedOptions, document, response, kind);
}

} // namespace

// Answers for a target resolved by the caller. The kind is collected because answerDiagnostic
// needs somewhere to put it, and is then dropped: nothing is changed on the plugin.
http::HTTPCommand::HTTPStatus_ ControllerPluginBK::diagnostic(const BasePlugin& plugin,
                                                              const model::FamilyTarget& target,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    std::string kind;
    return answerDiagnostic(plugin, target, response, kind);
}

// Handles a request that comes with its raw path values. In contrast to diagnostic, it checks both
// ids itself and afterwards records the controller's kind on this plugin.
http::HTTPCommand::HTTPStatus_ ControllerPluginBK::getControllerDiagInfo(const RequestTarget& params,
                                                                         const json::Object& /*request*/,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    model::FamilyTarget target = model::familyTarget(*getHTTPCommand(), serverId, params.controller());
    // This access decides fullAccess and with it the addConfig and clearConfig answers. Without
    // the line, target would keep whatever access familyTarget gave it.
    target.access = params.access();
    ids::Controller controllerId;
    // Serves as the check on the controller part of the path; the id itself is not used further,
    // since target already carries the controller. A bad value returns before any command is sent.
    if (!support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    std::string kind;
    const http::HTTPCommand::HTTPStatus_ status = answerDiagnostic(*this, target, response, kind);
    // Tests the kind and not the status: it is empty when the command table was absent or the
    // controller info could not be read, but filled when a later read failed, and in that case the
    // kind is still applied.
    if (!kind.empty()) {
        applyKind(kind);
    }
    return status;
}

} // namespace plugins
