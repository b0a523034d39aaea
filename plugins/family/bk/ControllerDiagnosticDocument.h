#pragma once

// The diagnostic document of a Brimlok controller (GET
// /servers/{server_id}/bk/controller/{controller_id}/diag): the controller
// information record rendered member by member, with the manufacturing SAS
// address, the PCI location, the storage summary, whether configuration may
// be added or cleared, the controller clock and the driver version. The
// generic controller resource forwards here with "uri" and "ctrlType"
// already in the response; the members of this document follow them.

#include "plugins/family/bk/ControllerPluginBK.h"
#include "plugins/family/common/BKControllerAccess.h"

#include "controllerlib/RecordAccess.h"
#include "http/HTTPCommand.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <cstdint>
#include <functional>
#include <string>

namespace plugins {
namespace bk {

// The one read of the document that the controller document does not make:
// the 4-byte configuration-allowed options (command-table slot 154).
using AllowedOptionsRead = std::function<int(Bytes& record)>;

// The controller document's request, with whether the session may change
// the configuration ("fullAccess").
using DiagnosticRequest = ControllerPluginBK::DocumentRequest;

// The document of a validated request, read through `access`; `kind`
// receives the controller's kind once its record is read.
HUBREX_EXPORT http::HTTPCommand::HTTPStatus_
buildDiagnosticDocument(BKControllerAccess& access, const AllowedOptionsRead& allowedOptions,
                        const DiagnosticRequest& request, json::Object& response, std::string& kind);

// The "ctrlInfo" object of a controller record; `time` is the 8-byte clock
// record or empty when it could not be read, `driverVersion` the 112-byte
// driver record or empty.
HUBREX_EXPORT json::Object diagnosticControllerInfo(const drovex::ConstRecord& ctrlInfo, bool softwareRaid,
                                                    const Bytes& time, const Bytes& driverVersion);

// "clusterId": each byte as two lower-case hexadecimal digits, 0xFF bytes left out.
HUBREX_EXPORT std::string clusterIdText(const drovex::ConstRecord& ctrlInfo);

} // namespace bk
} // namespace plugins
