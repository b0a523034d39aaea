/*
 * Writes the controller document for two lines, GX2 and ZQ, mostly by calling the shared gx3
 * sections in a fixed order. buildDocument puts the status in first, then gives buildDocumentValue
 * a callback for the properties and a function for the links. Both work on one DocumentContext,
 * which carries the controller record, the access, the line and the URIs. writeProperties reads
 * the manufacturing defaults once and passes them to the sections that need them. It gives up
 * early only when the counts section fails.
 */
#include "plugins/family/common/GXLineDocument.h"

#include "plugins/family/common/GX3CountsSection.h"
#include "plugins/family/common/GX3DocumentValue.h"
#include "plugins/family/common/GX3FirmwareSection.h"
#include "plugins/family/common/GX3SettingsLinksSection.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <utility>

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

// The maximum of virtual drives is the only mark of a GX-line controller here: a record that says
// 2 is one, a record that says 64 is not. In the ZQ document this one test decides the type,
// whether the generation is asked and which links appear, so these three stay consistent.
bool isGxLine(const ConstRecord& info)
{
    return info.get(ctrlinfo::kMaxLDs) == GX_LINE_MAX_LDS;
}

std::string hostPortAddress(const ConstRecord& info)
{
    // Without a host port the address slot is not read and the text stays empty, rather than
    // showing a number for a port that does not exist.
    if (info.get(ctrlinfo::kHostPortCount) == 0) {
        return "";
    }
    return utils::Conversion::U64ToHexString(info.get(ctrlinfo::kHostPortAddr0));
}

// "type" and "subType": the GX2 document tells the GX line by its record
// alone; the ZQ document names a GX-line controller by its generation
// (`generation`, empty when it is not known).
void writeType(const ConstRecord& info, DocumentLine line, const std::string& generation,
               json::ObjectBuilder& properties)
{
    const char* type = TYPE_GX;
    std::string subType;
    if (line == DocumentLine::GX2) {
        subType = gx3::subTypeText(info);
    } else if (!isGxLine(info)) {
        // Here type and subType carry the same name; in the other two branches the type stays "GX"
        // and only the subType varies.
        type = LINE_ZQ;
        subType = LINE_ZQ;
    } else {
        // Every name other than "GX3" ends as "GX2", and so does the empty name left by a lookup
        // that failed or was not possible.
        subType = generation == GENERATION_GX3 ? GENERATION_GX3 : GENERATION_GX2;
    }
    properties.Add(JC::TYPE, json::String(type));
    properties.Add(JC::SUB_TYPE, json::String(std::move(subType)));
}

// "productName" to "health". The GX2 document takes the SAS address from
// the manufacturing defaults when they can be read; the ZQ document from
// host port 0 only.
void writeIdentity(gx3::DocumentContext& context, const std::string& generation,
                   const ConstRecord& mfcDefaults, bool mfcDefaultsRead, json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    properties.Add(JC::PRODUCT_NAME, json::String(info.text(ctrlinfo::kProductName)));
    writeType(info, context.line, generation, properties);
    std::string sasAddress = hostPortAddress(info);
    // The host port address set above is the fallback: it stays when the defaults could not be
    // read, and always for the ZQ line.
    if (context.line == DocumentLine::GX2 && mfcDefaultsRead) {
        sasAddress = utils::Conversion::U64ToHexString(mfcDefaults.get(mfcdefaults::kSasAddress));
    }
    properties.Add(JC::SAS_ADDRESS, json::String(std::move(sasAddress)));
    properties.Add(JC::SERIAL_NUMBER, json::String(info.text(ctrlinfo::kSerialNo)));
    // Only the field's offset is used: the two bytes starting there are turned into text one by
    // one, not read as a number.
    properties.Add(JC::REVISION, json::String(utils::Conversion::U8ArrayToString(
                                     info.bytes(ctrlinfo::kPciChipRevision.offset, 2), 2)));
    properties.Add(JC::HEALTH, gx3::healthDocument(context));
}

// From "imageComponents" to "metaDataSize".
void writeFirmwareAndLimits(gx3::DocumentContext& context, const ConstRecord& mfcDefaults,
                            json::ObjectBuilder& properties)
{
    const ConstRecord& info = context.ctrlInfo;
    {
        // The inner blocks here end each nested builder's life before the next property is added
        // to the same parent.
        json::ArrayBuilder components = properties.AddArray("imageComponents");
        writeImageComponents(info, context.line, components);
    }
    properties.Add("driverVersion", json::String(gx3::driverVersion(context)));
    // The ZQ document never names the virtual drives per drive group.
    const double perGroup =
        context.line == DocumentLine::GX2 ? static_cast<double>(info.get(ctrlinfo::kMaxLdsPerArray)) : 0;
    {
        json::ObjectBuilder limit = properties.AddObject("maxLimit");
        gx3::writeLimits(info, mfcDefaults, perGroup, limit);
    }
    {
        json::ArrayBuilder names = properties.AddArray("hwPresent");
        gx3::writeHardwarePresent(static_cast<std::uint32_t>(info.get(ctrlinfo::kHwPresent)), true, names);
    }
    gx3::StorageSizes storage;
    // A failed read does not fail the document. The null pointer tells writeSizes that there are
    // no sizes, so sums gathered before the failure are not passed on.
    const bool read = readStorageSizes(context.access, context.line, storage) == 0;
    gx3::writeSizes(info, read ? &storage : nullptr, properties);
}

// From "productName" to the settings; false once a failure is answered
// through `reply`.
bool writeProperties(gx3::DocumentContext& context, const GenerationLookup& generation, support::Reply& reply,
                     const std::string& requestUri, json::ObjectBuilder& properties)
{
    // The ZQ document asks the generation of a GX-line controller only.
    std::string generationName;
    // The order of the tests matters: the line and the record rule out controllers that need no
    // lookup, and `generation` is tested before the call because calling an empty std::function
    // throws. A lookup that returns false may have left text in the name, so it is cleared and the
    // subType falls back to "GX2".
    if (context.line == DocumentLine::ZQ && isGxLine(context.ctrlInfo) && generation &&
        !generation(generationName)) {
        generationName.clear();
    }
    bk::Bytes mfcDefaults;
    const bool mfcDefaultsRead = gx3::readMfcDefaults(context.access, mfcDefaults);
    // Built after the read, since data() and size() must be those of the filled buffer. Of the
    // sections below, only writeIdentity is told whether the read worked; the others get this
    // record either way.
    const ConstRecord defaults(mfcDefaults.data(), mfcDefaults.size());

    writeIdentity(context, generationName, defaults, mfcDefaultsRead, properties);
    gx3::writeInterfaces(context, properties);
    // The counts section is the only one that can stop the document. It answers the failure
    // through `reply`, and the sections after it are then not written, though identity and
    // interfaces already are.
    if (!gx3::writeCounts(context, defaults, reply, requestUri, properties)) {
        return false;
    }
    writeFirmwareAndLimits(context, defaults, properties);
    gx3::writeStatusAndSettings(context.ctrlInfo, defaults, properties, context.line);
    return true;
}

// The ZQ document's links: seven for a ZQ-line controller, thirteen for one of the GX line.
void writeZQLinks(const gx3::DocumentContext& context, json::ObjectBuilder& value)
{
    struct Link {
        const char* name;
        const char* segment;
        bool gxLineOnly;
    };
    // The name is the key in the document and the segment is the path part. They are kept apart
    // because they can differ: "events" leads to "eventhistory".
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
    const bool gxLine = isGxLine(context.ctrlInfo);
    json::ObjectBuilder uris = value.AddObject(JC::URIS);
    for (const Link& link : LINKS) {
        // Five of the eleven entries are open to both lines. With the two links added after the
        // loop, a ZQ-line controller gets 5 + 2 = 7 and a GX-line one 11 + 2 = 13, so a new entry
        // changes these totals.
        if (gxLine || !link.gxLineOnly) {
            uris.Add(link.name, json::String(context.selfUri + "/" + link.segment));
        }
    }
    // This link points to the server, not below the controller's own URI, so it does not fit the
    // table's pattern.
    uris.Add("systemdetail", json::String(context.uriPrefix + "/servers/" + context.serverId));
    uris.Add("lanes", json::String(context.selfUri + "/lanes"));
}

} // namespace

http::HTTPCommand::HTTPStatus_ buildDocument(bk::BKControllerAccess& access, DocumentLine line,
                                             const GenerationLookup& generation,
                                             const DocumentRequest& request, json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    reply.success(); // "status" leads the document
    // The callback captures `generation`, `reply` and `request` by reference, so it may run only
    // while this function is active. Its false return tells the builder that a failure was
    // answered. Both link writers must share one signature, as the line picks one of them by
    // pointer.
    gx3::buildDocumentValue(
        access, request, line, reply, response,
        [&](gx3::DocumentContext& context, json::ObjectBuilder& properties) {
            return writeProperties(context, generation, reply, request.requestUri, properties);
        },
        line == DocumentLine::GX2 ? &gx3::writeLinks : &writeZQLinks);
    return reply.success();
}

} // namespace gx2
} // namespace plugins
