/*
 * Fills the part of the controller document that describes firmware images, the driver version and
 * the configuration limits. writeFirmwareAndLimits drives it: image entries come from the
 * controller record already held in the context, the driver version from a separate command, and
 * the limits from the same record combined with the behaviour mode. Image names pass through a
 * lookup that decides both the published id and whether an entry appears. Software RAID
 * controllers get no image array but still get the other two members.
 */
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

namespace plugins {
namespace bk {

using JC = constants::JsonConstants;
using namespace drovex;
using support::addSize;

namespace {

const char* const PACKAGE = "PACKAGE";
const char* const DATE_SEPARATOR = "T";
const char* const DATE_END = "Z";
// This limit and the next are fixed numbers written for every controller; the other non-zero
// limits are read from the controller record.
const double PHYSICAL_DEVICES_PER_ENCLOSURE = 64;
const double ENCLOSURES = 32;

// The "date" of component i: build date "T" build time "Z".
std::string componentDate(const ConstRecord& info, std::size_t i)
{
    // Field offsets are relative to one table entry, so the entry's start is added first. The
    // index is not checked here: callers must keep it below kMaxImageComponents. Both texts are
    // joined unchanged, so "A" and "B" give "ATBZ", and two empty fields give "TZ".
    std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
    return info.text(base + ctrlinfo::kImageComponentBuildDate.offset,
                     ctrlinfo::kImageComponentBuildDate.width) +
           DATE_SEPARATOR +
           info.text(base + ctrlinfo::kImageComponentBuildTime.offset,
                     ctrlinfo::kImageComponentBuildTime.width) +
           DATE_END;
}

// Build and date of one component, read from the same record.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
void writeComponent(json::ArrayBuilder& components, const char* id, const std::string& build,
                    const std::string& date)
{
    json::ObjectBuilder component = components.AddObject();
    component.Add(JC::ID, json::String(id));
    component.Add(JC::BUILD, json::String(build));
    component.Add(JC::DATE, json::String(date));
    component.Add(JC::DESC, json::String(""));
}

void writeImageComponents(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    // Returning before AddArray leaves the member out altogether, rather than writing an empty
    // array.
    if (context.softwareRaid) {
        return;
    }
    const ConstRecord& info = context.ctrlInfo;
    // The record holds 8 components whatever its count says.
    std::size_t count = static_cast<std::size_t>(
        std::min<std::uint64_t>(info.get(ctrlinfo::kImageComponentCount), ctrlinfo::kMaxImageComponents));
    json::ArrayBuilder components = properties.AddArray(JC::IMG_CMPS);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t base = ctrlinfo::kImageComponents + i * ctrlinfo::kImageComponentSize;
        std::string name =
            info.text(base + ctrlinfo::kImageComponentName.offset, ctrlinfo::kImageComponentName.width);
        // The lookup compares whole strings, so padding left around the name would make a known
        // component look unknown.
        utils::StringHelper::trim(name);
        utils::formatted_log_t(utils::DEBUG, "strImageName:%1%") % name;
        const char* id = imageComponentId(name);
        if (id == nullptr) {
            // An unknown name is dropped without a placeholder, so the array can hold fewer
            // entries than the record counts, and a position in it is not a table index.
            continue;
        }
        writeComponent(
            components, id,
            info.text(base + ctrlinfo::kImageComponentVersion.offset, ctrlinfo::kImageComponentVersion.width),
            componentDate(info, i));
    }
    // The package entry comes after the loop and does not depend on the count: with no listed
    // components it is still written, as the sole element.
    writeComponent(components, PACKAGE, info.text(ctrlinfo::kPackageVersion), componentDate(info, 1));
}

} // namespace

// Matching is exact and case-sensitive, so "app" finds nothing. Two names, "NVDT" and "NVDATA",
// share one id, which means ids in the document need not be unique. The result points at a string
// literal and stays valid for the life of the program; callers must test it for null before
// building a string from it.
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

void populateMaxLimit(json::ObjectBuilder& maxLimit, std::uint8_t behaviourMode, const ConstRecord& info)
{
    LOG_FUNCTION_ENTRY();
    // Widens the unsigned field to the double a JSON number is built from; integers up to 2^53
    // survive this exactly.
    auto number = [&](Field f) { return json::Number(static_cast<double>(info.get(f))); };
    maxLimit.Add(JC::PHYSICAL_DEVICE, number(ctrlinfo::kMaxPds));
    maxLimit.Add(JC::PDS_PER_ENCL, json::Number(PHYSICAL_DEVICES_PER_ENCLOSURE));
    maxLimit.Add(JC::PDS_PER_ARRAY, number(ctrlinfo::kMaxArms));
    maxLimit.Add(JC::GLOBAL_HOT_SPARE, number(ctrlinfo::kMaxGlobalHSPs));
    maxLimit.Add(JC::DEDICATED_HOT_SPARE, number(ctrlinfo::kMaxDedHSPs));
    maxLimit.Add(JC::ARRAY, number(ctrlinfo::kMaxArrays));
    maxLimit.Add(JC::VIRTUAL_DRIVE, number(ctrlinfo::kMaxLDs));
    maxLimit.Add(JC::SPANS_PER_VD, number(ctrlinfo::kMaxSpans));
    maxLimit.Add(JC::ENCLOSURE, json::Number(ENCLOSURES));
    maxLimit.Add(JC::DHSP_ASSIGN, json::Number(0));
    maxLimit.Add(JC::VD_PER_DG, number(ctrlinfo::kMaxLdsPerArray));
    maxLimit.Add(JC::CLUSTER_NODES, number(ctrlinfo::kClusterPermitted));
    addSize(maxLimit, JC::TORVANE_SIZE, static_cast<double>(info.get(ctrlinfo::kMaxConfigurableSSCSize)),
            "GB");
    maxLimit.Add(JC::CONFIG_PD, number(ctrlinfo::kMaxConfigurablePds));
    // The virtual-drive limit doubles as the JBOD or EPD limit. If the field holds 64, the EPD
    // mode gives JBOD 0 and EPD 64, and the pass-through mode gives JBOD 64 and EPD 0.
    json::Number maxLds = number(ctrlinfo::kMaxLDs);
    json::Number zero(0);
    // The mode is tested before the capability bit, so a controller in EPD mode reports no JBOD
    // even when supportJBOD is set. The bit decides only when the mode matches neither constant.
    // Each branch writes both members, so the document has the same shape in every case.
    if (behaviourMode == autoconfig::kModeEpd) {
        utils::formatted_log_t(utils::DEBUG, "IN nEPDBehaviorMode == BK_CFG_EPD");
        maxLimit.Add(JC::JBOD, zero);
        maxLimit.Add(JC::EPD_SMALL, maxLds);
    } else if (behaviourMode == autoconfig::kModeEpdPassthrough) {
        utils::formatted_log_t(utils::DEBUG, "IN nEPDBehaviorMode == BK_CFG_EPD_PASSTHROUGH");
        maxLimit.Add(JC::JBOD, maxLds);
        maxLimit.Add(JC::EPD_SMALL, zero);
    } else if (info.flag(ctrlinfo::kAdapterOperations2SupportJBOD)) {
        utils::formatted_log_t(utils::DEBUG, "In ctrlInfo.adapterOperations2.supportJBOD");
        maxLimit.Add(JC::JBOD, maxLds);
        maxLimit.Add(JC::EPD_SMALL, zero);
    } else {
        utils::formatted_log_t(utils::DEBUG,
                               "None of the behavior mode is mtching for max limit so adding the JBOD and "
                               "EPD max limit as ZERO");
        maxLimit.Add(JC::JBOD, zero);
        maxLimit.Add(JC::EPD_SMALL, zero);
    }
    maxLimit.Add(JC::TRANSPORT_VD, number(ctrlinfo::kMaxTransportableLds));
}

void writeFirmwareAndLimits(BKDocumentContext& context, json::ObjectBuilder& properties)
{
    LOG_FUNCTION_ENTRY();
    writeImageComponents(context, properties);
    Bytes driver(driverversion::kSize, 0);
    std::string version;
    // A failed read is not passed on: version stays empty and the member is still written, so the
    // rest of the section does not depend on this command.
    if (context.access.getDriverVersion(driver) == 0) {
        ConstRecord r(driver.data(), driver.size());
        version = utils::Conversion::U8ArrayToString(
            r.bytes(driverversion::kVersion.offset, driverversion::kVersion.width),
            driverversion::kVersion.width);
    }
    properties.Add(JC::DRIVER_VERSION, json::String(version));
    json::ObjectBuilder maxLimit = properties.AddObject(JC::MAX_LIMIT);
    // Keeps the low byte, the form populateMaxLimit compares: 0x1FF becomes 0xFF, and -1 would
    // arrive as 255, the value for a mode that was not read.
    populateMaxLimit(maxLimit, static_cast<std::uint8_t>(context.behaviourMode & 0xFF), context.ctrlInfo);
}

} // namespace bk
} // namespace plugins
