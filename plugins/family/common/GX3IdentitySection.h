#pragma once

// The first sections of the GX3 controller document: identity, SAS
// address, health, PCI location, host interface and device interfaces.

#include "plugins/family/common/BKControllerAccess.h"
#include "plugins/family/common/ControllerDocumentRequest.h"
#include "plugins/family/common/HealthInterfacesSection.h"

#include "controllerlib/RecordAccess.h"
#include "json/Builder.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <string>

namespace plugins {
namespace gx3 {

// Whose controller document the sections write: the GX3 document, or the
// GX2 and ZQ documents, which differ from it in a few members.
enum class DocumentLine { GX3, GX2, ZQ };

// What the sections of one document share.
struct DocumentContext {
    DocumentContext(bk::BKControllerAccess& a, const bk::Bytes& info)
        : access(a), ctrlInfo(info.data(), info.size())
    {
    }
    // With the server, controller, self URI and prefix of the document's request.
    DocumentContext(bk::BKControllerAccess& a, const bk::Bytes& info,
                    const family::ControllerDocumentRequest& request, DocumentLine documentLine)
        : access(a), ctrlInfo(info.data(), info.size()), serverId(request.serverId),
          controllerIdText(request.controllerIdText), selfUri(family::controllerSelfUri(request)),
          uriPrefix(request.uriPrefix), line(documentLine)
    {
    }
    bk::BKControllerAccess& access;
    drovex::ConstRecord ctrlInfo;
    std::string serverId;
    std::string controllerIdText;
    std::string selfUri;
    std::string uriPrefix; // the configured prefix of every link
    DocumentLine line = DocumentLine::GX3;
};

// "GX3" when the record marks a GX3 controller (maximum virtual drives 2), else "ZQ".
HUBREX_EXPORT const char* subTypeText(const drovex::ConstRecord& ctrlInfo);
// The host-interface and lane-code texts are the Brimlok family's.
using bk::hostInterfaceText;
using bk::laneCodeText;
// The type and speed texts of the device interface flags and type byte.
struct DeviceInterface {
    std::string type;
    std::string speed;
};
HUBREX_EXPORT DeviceInterface deviceInterfaceOf(std::uint8_t flags, std::uint8_t interfaceType);

// "productName", "type", "subType" and "sasAddress".
HUBREX_EXPORT void writeIdentity(DocumentContext& context, json::ObjectBuilder& properties);
// The controller's health document, whatever its status.
HUBREX_EXPORT json::Object healthDocument(DocumentContext& context);
// "sasAddress" (host port 0, empty without host ports) and "health".
HUBREX_EXPORT void writeHealth(DocumentContext& context, json::ObjectBuilder& properties);
// "pci", "hostInterface" and "deviceInterfaces"; with lane data the GX3
// document names the lane rate as the speed of a "PCIe" entry, the GX2 and
// ZQ documents as the type of an entry whose speed is "PCIe".
HUBREX_EXPORT void writeInterfaces(DocumentContext& context, json::ObjectBuilder& properties);

} // namespace gx3
} // namespace plugins
