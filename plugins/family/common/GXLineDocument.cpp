#include "plugins/family/common/GXLineDocument.h"

#include "plugins/family/common/GX3CountsSection.h"
#include "plugins/family/common/GX3FirmwareSection.h"
#include "plugins/family/common/GX3SettingsLinksSection.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {
namespace gx2 {

using JC = constants::JsonConstants;
using gx3::DocumentLine;
using namespace drovex;

namespace {

const char* const TYPE_GX = "GX";
const char* const GENERATION_GX3 = "GX3";
const char* const GENERATION_GX2 = "GX2";
const char* const LINE_ZQ = "ZQ";
const std::uint8_t GX_LINE_MAX_LDS = 2;

bool isGxLine(const ConstRecord& info)
{
    return info.get(ctrlinfo::kMaxLDs) == GX_LINE_MAX_LDS;
}

std::string hostPortAddress(const ConstRecord& info)
{
    if (info.get(ctrlinfo::kHostPortCount) == 0) {
        return "";
    }
    return utils::Conversion::U64ToHexString(info.get(ctrlinfo::kHostPortAddr0));
}

// "type" and "subType": the GX2 document tells the GX line by its record
// alone; the ZQ document names a GX-line controller by its generation
// (`generation`, empty when it is not known).
void writeType(const ConstRecord& info, DocumentLine line, const std::string& generation,
               json::Object& properties)
{
    if (line == DocumentLine::GX2) {
        properties[JC::TYPE] = json::String(TYPE_GX);
        properties[JC::SUB_TYPE] = json::String(gx3::subTypeText(info));
        return;
    }
    if (!isGxLine(info)) {
        properties[JC::TYPE] = json::String(LINE_ZQ);
        properties[JC::SUB_TYPE] = json::String(LINE_ZQ);
        return;
    }
    properties[JC::TYPE] = json::String(TYPE_GX);
    properties[JC::SUB_TYPE] = json::String(generation == GENERATION_GX3 ? GENERATION_GX3 : GENERATION_GX2);
}

// "productName" to "health". The GX2 document takes the SAS address from
// the manufacturing defaults when they can be read; the ZQ document from
// host port 0 only.
void writeIdentity(gx3::DocumentContext& context, const std::string& generation,
                   const ConstRecord& mfcDefaults, bool mfcDefaultsRead, json::Object& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    properties[JC::PRODUCT_NAME] = json::String(info.text(ctrlinfo::kProductName));
    writeType(info, context.line, generation, properties);
    std::string sasAddress = hostPortAddress(info);
    if (context.line == DocumentLine::GX2 && mfcDefaultsRead) {
        sasAddress = utils::Conversion::U64ToHexString(mfcDefaults.get(mfcdefaults::kSasAddress));
    }
    properties[JC::SAS_ADDRESS] = json::String(sasAddress);
    properties[JC::SERIAL_NUMBER] = json::String(info.text(ctrlinfo::kSerialNo));
    properties[JC::REVISION] =
        json::String(utils::Conversion::U8ArrayToString(info.bytes(ctrlinfo::kPciChipRevision.offset, 2), 2));
    properties[JC::HEALTH] = gx3::healthDocument(context);
}

// From "imageComponents" to "metaDataSize".
void writeFirmwareAndLimits(gx3::DocumentContext& context, const ConstRecord& mfcDefaults,
                            const DocumentRequest& request, json::Object& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    properties["imageComponents"] = imageComponents(info, context.line);
    properties["driverVersion"] = json::String(gx3::driverVersion(context));
    // The ZQ document never names the virtual drives per drive group.
    const double perGroup =
        context.line == DocumentLine::GX2 ? static_cast<double>(info.get(ctrlinfo::kMaxLdsPerArray)) : 0;
    properties["maxLimit"] = gx3::limits(info, mfcDefaults, perGroup);
    properties["hwPresent"] =
        gx3::hardwarePresent(static_cast<std::uint32_t>(info.get(ctrlinfo::kHwPresent)), true);
    json::Object summary;
    getStorageSummary(context.access, context.line, summary, request.requestUri);
    gx3::writeSizes(info, support::copyAt(summary, "storage"), properties);
}

// The ZQ document's links: seven for a ZQ-line controller, thirteen for one of the GX line.
void writeZQLinks(const gx3::DocumentContext& context, bool gxLine, json::Object& value)
{
    struct Link {
        const char* name;
        const char* segment;
        bool gxLineOnly;
    };
    static const Link LINKS[] = {
        {"physicalDevices", "physicalDevices", false},
        {"enclosures", "enclosures", false},
        {"driveGroups", "driveGroups", true},
        {"virtualDrives", "virtualDrives", true},
        {"configuration", "configuration", true},
        {"foreignConfiguration", "foreignConfiguration", true},
        {"spares", "spares", true},
        {"events", "eventhistory", false},
        {"phys", "phys", false},
        {"configurationService", "configurationService", true},
        {"operations", "operations", false},
    };
    json::Object& uris = value[JC::URIS];
    for (const Link& link : LINKS) {
        if (gxLine || !link.gxLineOnly) {
            uris[link.name] = json::String(context.selfUri + "/" + link.segment);
        }
    }
    uris["systemdetail"] = json::String(context.uriPrefix + "/servers/" + context.serverId);
    uris["lanes"] = json::String(context.selfUri + "/lanes");
}

} // namespace

http::HTTPCommand::HTTPStatus_ buildDocument(bk::BKControllerAccess& access, DocumentLine line,
                                             const GenerationLookup& generation,
                                             const DocumentRequest& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    reply.success(); // "status" leads the document
    family::writeDocumentFrame(request, response);

    // The controller's record.
    bk::Bytes ctrlInfo(ctrlinfo::kSize, 0);
    int status = access.getControllerInfo(ctrlInfo);
    if (status != 0) {
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    gx3::DocumentContext context(access, ctrlInfo, request, line);

    // The ZQ document asks the generation of a GX-line controller only.
    std::string generationName;
    if (line == DocumentLine::ZQ && isGxLine(context.ctrlInfo) && generation && !generation(generationName)) {
        generationName.clear();
    }

    // The manufacturing defaults; zeros when they cannot be read.
    bk::Bytes mfcDefaults(mfcdefaults::kSize, 0);
    status = access.getMfcDefaults(mfcDefaults);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "getMfcDefaults failed: %1%") % access.errorText(status);
        mfcDefaults.assign(mfcDefaults.size(), 0);
    }
    const ConstRecord defaults(mfcDefaults.data(), mfcDefaults.size());

    json::Object& properties = response[JC::VALUE][JC::PROPERTIES];
    writeIdentity(context, generationName, defaults, status == 0, properties);
    gx3::writeInterfaces(context, properties);
    if (!gx3::writeCounts(context, defaults, reply, request.requestUri, properties)) {
        return reply.status();
    }
    writeFirmwareAndLimits(context, defaults, request, properties);
    gx3::writeStatusAndSettings(context.ctrlInfo, defaults, properties, line);
    if (line == DocumentLine::GX2) {
        gx3::writeLinks(context, response[JC::VALUE]);
    } else {
        writeZQLinks(context, isGxLine(context.ctrlInfo), response[JC::VALUE]);
    }
    return reply.success();
}

} // namespace gx2
} // namespace plugins
