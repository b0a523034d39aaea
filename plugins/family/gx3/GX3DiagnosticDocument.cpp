// The GX3 diagnostic document: the controller's SAS address and PCI
// location, storage totals, metadata size, whether the session may add or
// clear a configuration, and the controller record field by field.

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/family/common/GX3IdentitySection.h"
#include "plugins/family/common/GX3StorageCounts.h"
#include "plugins/family/gx3/ControllerPluginGX.h"
#include "plugins/family/gx3/GX3DiagnosticRecord.h"
#include "plugins/framework/PluginHost.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/DocumentValues.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

using JC = constants::JsonConstants;

namespace {

// Answered for both the bus and the device number when the PCI read fails; the document still
// succeeds.
const double PCI_LOCATION_UNKNOWN = 3;
// The option reader made in diagnostic passes on only a pointer, without a length, so the buffer
// must have this size before the call.
const std::size_t ALLOWED_OPTIONS_SIZE = 4;
// Both fields describe the same options record and differ only in their third value, 0 for adding
// and 1 for clearing.
constexpr drovex::BitField kAddConfigAllowed{0, 4, 0, 1};
constexpr drovex::BitField kClearConfigAllowed{0, 4, 1, 1};

// The text of a member present at entry; a missing member is created empty
// here (which fixes its place) and a member of another type reads as "".
std::string textAtEntry(json::Object& response, const std::string& name)
{
    // Taken by reference, so the replacement below changes the response itself: a member that held
    // the number 5 is left as "" and "" is returned.
    json::UnknownElement& member = response[name];
    if (!member.Is<json::String>()) {
        member = json::String("");
    }
    return member.CastTo<json::String>().Value();
}

} // namespace

// Works on a response that may already be partly filled, so the texts found under the sub type and
// the URI are read before they are replaced. A failed controller record ends the document with an
// error, since most later members come from it. Failed PCI or allowed-options reads only fall back
// to fixed values.
http::HTTPCommand::HTTPStatus_
ControllerPluginGX::buildDiagnosticDocument(bk::BKControllerAccess& access,
                                            const std::function<int(bk::Bytes&)>& allowedOptions,
                                            const DocumentRequest& request, json::Object& response)
{
    support::Reply reply(response);
    // Written before the first command, so a failure answer names the controller too.
    response["ctrlId"] = json::Number(request.controllerId.value());
    bk::Bytes ctrlInfo(drovex::ctrlinfo::kSize, 0);
    int status = access.getControllerInfo(ctrlInfo);
    if (status != 0) {
        return reply.commandFailure(status, access.errorText(status), request.requestUri);
    }
    const drovex::ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    // Logs the sub type the caller left, and so has to run before the next statement overwrites
    // it.
    utils::formatted_log_t(utils::DEBUG, "ctrlType= %1%") % textAtEntry(response, JC::SUB_TYPE);
    response[JC::SUB_TYPE] = json::String(gx3::subTypeText(info));
    response[JC::SAS_ADDRESS] =
        json::String(utils::Conversion::U64ToHexString(info.get(drovex::ctrlinfo::kHostPortAddr0)));

    bk::Bytes pci(drovex::pciinfo::kSize, 0);
    status = access.getPCIInfo(pci);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % access.errorText(status);
        response["busId"] = json::Number(PCI_LOCATION_UNKNOWN);
        response[JC::DEVICE_ID] = json::Number(PCI_LOCATION_UNKNOWN);
    } else {
        const drovex::ConstRecord location(pci.data(), pci.size());
        response["busId"] = json::Number(static_cast<double>(location.get(drovex::pciinfo::kBusNumber)));
        response[JC::DEVICE_ID] =
            json::Number(static_cast<double>(location.get(drovex::pciinfo::kDeviceNumber)));
    }

    // The caller's URI text is saved here and becomes the "self" link at the end, where the member
    // turns from a text into an object. Without a text at entry, "self" is empty.
    const std::string selfText = textAtEntry(response, JC::URI);
    // Points at the generic controllers path, not the gx3 one. With prefix "/p", server "1" and
    // controller text "0" it gives "/p/servers/1/controllers/0".
    const std::string controllerUri =
        request.uriPrefix + "/servers/" + request.serverId + "/controllers/" + request.controllerIdText;
    // Counts are gathered in a separate object so that only the storage member is carried over and
    // nothing else written there reaches the response.
    json::Object counts;
    gx3::getStorageCounts(access, counts, controllerUri, request.controllerId.value(), request.serverId);
    response[JC::STORAGE] = support::copyAt(counts, JC::STORAGE);

    json::Object metaData;
    metaData[JC::SIZE] = json::Number(static_cast<double>(info.get(drovex::ctrlinfo::kDdfSize)));
    metaData[JC::UNIT] = json::String("MB");
    response["metaData"] = metaData;

    bk::Bytes options(ALLOWED_OPTIONS_SIZE, 0);
    // Zeroed again on failure, because the call may have written part of the record. Both
    // permissions then read as false.
    if (allowedOptions(options) != 0) {
        options.assign(ALLOWED_OPTIONS_SIZE, 0);
    }
    const drovex::ConstRecord allowed(options.data(), options.size());
    json::Object isConfigAllowed;
    // Needs both the session's full access and the controller's own flag: a session without full
    // access gets false for both members, whatever the record says.
    isConfigAllowed["addConfig"] = json::Boolean(request.fullAccess && allowed.flag(kAddConfigAllowed));
    isConfigAllowed["clearConfig"] = json::Boolean(request.fullAccess && allowed.flag(kClearConfigAllowed));
    response["isConfigAllowed"] = isConfigAllowed;

    response["ctrlInfo"] = gx3::diagnosticRecord(info, access);
    json::Object uri;
    uri[JC::SELF] = json::String(selfText);
    response[JC::URI] = uri;
    return reply.success();
}

// Shared by the diag route and by the resources that relay this family's answer. It turns the
// target into a document request, then supplies the two sources the builder reads from: the access
// object and the allowed-options call.
http::HTTPCommand::HTTPStatus_ ControllerPluginGX::diagnostic(const BasePlugin& plugin,
                                                              const model::FamilyTarget& target,
                                                              const json::Object& /*request*/,
                                                              json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string& session = target.session;
    DocumentRequest document;
    document.requestUri = target.requestUri;
    document.serverId = target.serverId;
    document.controllerId = target.controller.id();
    document.controllerIdText = target.controller.text();
    document.uriPrefix = utils::Preferences::get_instance()->get_uri_prefix();
    // Carries the session's right into the document, where it limits the add and clear
    // permissions.
    document.fullAccess = target.access.full;

    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        // buildDiagnosticDocument normally writes this member but is not reached without a command
        // table, so it is set here to keep the failure answer alike.
        response["ctrlId"] = json::Number(document.controllerId.value());
        return reply.repositoryNotInitialized();
    }
    bk::CommandTableAccess access(*table, plugin, document.controllerId.value(), document.serverId, session);
    const std::uint32_t controller = document.controllerId.value();
    const std::string serverId = document.serverId;
    // The lambda owns copies of the server id and session texts, so the c_str() pointers stay
    // valid during each call. Only the table is captured as a pointer, already checked for null.
    auto allowedOptions = [table, controller, serverId, session](bk::Bytes& record) {
        return table->getConfigurationAllowedOptions(controller, record.data(), serverId.c_str(),
                                                     session.c_str());
    };
    return buildDiagnosticDocument(access, allowedOptions, document, response);
}

// Validates the server id before the controller id, so a request with both wrong is answered for
// the server. The document itself comes from diagnostic.
http::HTTPCommand::HTTPStatus_ ControllerPluginGX::getControllerDiagInfo(const RequestTarget& params,
                                                                         const json::Object& request,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    std::string serverId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId)) {
        return reply.status();
    }
    model::FamilyTarget target = model::familyTarget(*getHTTPCommand(), serverId, params.controller());
    // Uses the access determined for this route's request. The route admits any session, so this
    // value, not the route, decides whether the configuration permissions can be true.
    target.access = params.access();
    ids::Controller controllerId;
    // Serves as a check only: the parsed id is not used afterwards, because the target already
    // carries the controller from the same parameters.
    if (!support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    return diagnostic(*this, target, request, response);
}

} // namespace plugins
