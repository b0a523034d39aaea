#include "plugins/family/bk/FirmwareLimitsSection.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "plugins/support/DocumentValues.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <algorithm>
#include <utility>

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;
using support::sizeObject;

namespace {

const char* const PACKAGE = "PACKAGE";
const char* const DATE_SEPARATOR = "T";
const char* const DATE_END = "Z";
const double PHYSICAL_DEVICES_PER_ENCLOSURE = 64;
const double ENCLOSURES = 32;

// The "date" of component i: build date "T" build time "Z".
std::string componentDate(const ConstRecord& info, std::size_t i)
{
    std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
    return info.text(base + ctrlinfo::kImageComponentBuildDate.offset,
                     ctrlinfo::kImageComponentBuildDate.width) +
           DATE_SEPARATOR +
           info.text(base + ctrlinfo::kImageComponentBuildTime.offset,
                     ctrlinfo::kImageComponentBuildTime.width) +
           DATE_END;
}

json::Object componentObject(const char* id, const std::string& build, const std::string& date)
{
    json::Object component;
    component[JC::ID] = json::String(id);
    component[JC::BUILD] = json::String(build);
    component[JC::DATE] = json::String(date);
    component[JC::DESC] = json::String("");
    return component;
}

void writeImageComponents(BKDocumentContext& context, json::Object& properties)
{
    if (context.softwareRaid) {
        return;
    }
    const ConstRecord& info = context.ctrlInfo;
    // The record holds 8 components whatever its count says.
    std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(info.get(ctrlinfo::kImageComponentCount), ctrlinfo::kMaxImageComponents));
    json::Array components;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
        std::string name =
            info.text(base + ctrlinfo::kImageComponentName.offset, ctrlinfo::kImageComponentName.width);
        utils::StringHelper::trim(name);
        utils::formatted_log_t(utils::DEBUG, "strImageName:%1%") % name;
        const char* id = imageComponentId(name);
        if (id == nullptr) {
            continue;
        }
        components.Insert(componentObject(
            id,
            info.text(base + ctrlinfo::kImageComponentVersion.offset, ctrlinfo::kImageComponentVersion.width),
            componentDate(info, i)));
    }
    components.Insert(componentObject(PACKAGE, info.text(ctrlinfo::kPackageVersion), componentDate(info, 1)));
    properties[JC::IMG_CMPS] = std::move(components);
}

} // namespace

const char* imageComponentId(const std::string& trimmedName)
{
    static const struct {
        const char* name;
        const char* id;
    } kComponents[] = {
        {"APP", "FW"},      {"BIOS", "BIOS"},     {"PCLI", "PCLI"}, {"BCON", "BCON"},
        {"NVDT", "NVDATA"}, {"NVDATA", "NVDATA"}, {"BTBL", "BTBL"}, {"BOOT", "BOOT"},
    };
    for (const auto& c : kComponents) {
        if (trimmedName == c.name) {
            return c.id;
        }
    }
    return nullptr;
}

void populateMaxLimit(json::Object& maxLimit, std::uint8_t behaviourMode, const ConstRecord& info)
{
    LOG_FUNCTION_ENTRY();
    auto number = [&](Field f) { return json::Number(static_cast<double>(info.get(f))); };
    maxLimit[JC::PHYSICAL_DEVICE] = number(ctrlinfo::kMaxPds);
    maxLimit[JC::PDS_PER_ENCL] = json::Number(PHYSICAL_DEVICES_PER_ENCLOSURE);
    maxLimit[JC::PDS_PER_ARRAY] = number(ctrlinfo::kMaxArms);
    maxLimit[JC::GLOBAL_HOT_SPARE] = number(ctrlinfo::kMaxGlobalHSPs);
    maxLimit[JC::DEDICATED_HOT_SPARE] = number(ctrlinfo::kMaxDedHSPs);
    maxLimit[JC::ARRAY] = number(ctrlinfo::kMaxArrays);
    maxLimit[JC::VIRTUAL_DRIVE] = number(ctrlinfo::kMaxLDs);
    maxLimit[JC::SPANS_PER_VD] = number(ctrlinfo::kMaxSpans);
    maxLimit[JC::ENCLOSURE] = json::Number(ENCLOSURES);
    maxLimit[JC::DHSP_ASSIGN] = json::Number(0);
    maxLimit[JC::VD_PER_DG] = number(ctrlinfo::kMaxLdsPerArray);
    maxLimit[JC::CLUSTER_NODES] = number(ctrlinfo::kClusterPermitted);
    maxLimit[JC::TORVANE_SIZE] =
        sizeObject(static_cast<double>(info.get(ctrlinfo::kMaxConfigurableSSCSize)), "GB");
    maxLimit[JC::CONFIG_PD] = number(ctrlinfo::kMaxConfigurablePds);
    json::Number maxLds = number(ctrlinfo::kMaxLDs);
    json::Number zero(0);
    if (behaviourMode == autoconfig::kModeEpd) {
        utils::formatted_log_t(utils::DEBUG, "IN nEPDBehaviorMode == BK_CFG_EPD");
        maxLimit[JC::JBOD] = zero;
        maxLimit[JC::EPD_SMALL] = maxLds;
    } else if (behaviourMode == autoconfig::kModeEpdPassthrough) {
        utils::formatted_log_t(utils::DEBUG, "IN nEPDBehaviorMode == BK_CFG_EPD_PASSTHROUGH");
        maxLimit[JC::JBOD] = maxLds;
        maxLimit[JC::EPD_SMALL] = zero;
    } else if (info.flag(ctrlinfo::kAdapterOperations2SupportJBOD)) {
        utils::formatted_log_t(utils::DEBUG, "In ctrlInfo.adapterOperations2.supportJBOD");
        maxLimit[JC::JBOD] = maxLds;
        maxLimit[JC::EPD_SMALL] = zero;
    } else {
        utils::formatted_log_t(utils::DEBUG,
                               "None of the behavior mode is mtching for max limit so adding the JBOD and "
                               "EPD max limit as ZERO");
        maxLimit[JC::JBOD] = zero;
        maxLimit[JC::EPD_SMALL] = zero;
    }
    maxLimit[JC::TRANSPORT_VD] = number(ctrlinfo::kMaxTransportableLds);
}

void writeFirmwareAndLimits(BKDocumentContext& context, json::Object& properties)
{
    LOG_FUNCTION_ENTRY();
    writeImageComponents(context, properties);
    Bytes driver(driverversion::kSize, 0);
    std::string version;
    if (context.access.getDriverVersion(driver) == 0) {
        ConstRecord r(driver.data(), driver.size());
        version = utils::Conversion::U8ArrayToString(
            r.bytes(driverversion::kVersion.offset, driverversion::kVersion.width),
            driverversion::kVersion.width);
    }
    properties[JC::DRIVER_VERSION] = json::String(version);
    json::Object& maxLimit = properties[JC::MAX_LIMIT];
    populateMaxLimit(maxLimit, static_cast<std::uint8_t>(context.behaviourMode & 0xFF), context.ctrlInfo);
}

} // namespace bk
} // namespace plugins
