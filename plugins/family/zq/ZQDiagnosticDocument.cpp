// GET /servers/{server_id}/zq/controller/{controller_id}/diag: the SAS
// address, PCI bus and device and the controller id of a controller outside
// the Brimlok family, added after the members a forwarding caller wrote; a
// GX3 controller then gets the GX3 diagnostic document built on them.
#include "plugins/family/zq/ControllerPluginZQ.h"

#include "plugins/family/common/CommandTableAccess.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "json/Elements.h"

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using namespace drovex;

const char* const GENERATION_GX3 = "GX3";
const char* const DIAG = "diag";
// "busId" and "deviceId" when the PCI location cannot be read.
const double PCI_LOCATION_UNKNOWN = 3;

} // namespace

http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::diagnostic(const BasePlugin& plugin,
                                                              const model::FamilyTarget& target,
                                                              const json::Object& request,
                                                              json::Object& response, const ZQBuilders& gx)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string& serverId = target.serverId;
    const auto controllerId = static_cast<std::uint16_t>(target.controller.value());
    const std::string& session = target.session;
    // 8. The command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    bk::CommandTableAccess access(*table, plugin, controllerId, serverId, session);
    // 9-10. The controller's record and its SAS address.
    bk::Bytes ctrlInfo(ctrlinfo::kSize, 0);
    int status = access.getControllerInfo(ctrlInfo);
    if (status != 0) {
        return reply.commandFailure(status, access.errorText(status), target.requestUri);
    }
    const ConstRecord info(ctrlInfo.data(), ctrlInfo.size());
    response[JC::SAS_ADDRESS] =
        json::String(utils::Conversion::U64ToHexString(info.get(ctrlinfo::kHostPortAddr0)));
    // 11. The PCI location.
    bk::Bytes pci(pciinfo::kSize, 0);
    status = access.getPCIInfo(pci);
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "%1%") % access.errorText(status);
        response["busId"] = json::Number(PCI_LOCATION_UNKNOWN);
        response[JC::DEVICE_ID] = json::Number(PCI_LOCATION_UNKNOWN);
    } else {
        const ConstRecord location(pci.data(), pci.size());
        response["busId"] = json::Number(static_cast<double>(location.get(pciinfo::kBusNumber)));
        response[JC::DEVICE_ID] = json::Number(static_cast<double>(location.get(pciinfo::kDeviceNumber)));
    }
    // 12.
    response["ctrlId"] = json::Number(controllerId);
    // 13. The generation: GX3 controllers get the GX3 document, its failures
    // naming its own path.
    std::string generation;
    if (!getControllerTypeStr(controllerId, generation, serverId, session)) {
        return reply.resourceReservationErrorWithOk();
    }
    if (generation == GENERATION_GX3) {
        const std::string path =
            support::joinedText({"/", JC::SERVERS, "/", serverId, "/", GENERATION_GX3, "/", JC::CONTROLLER,
                                 "/", target.controller.text(), "/", DIAG});
        return model::answerFamily(gx.gx3Diagnostic, plugin, model::atFamilyPath(target, path), request,
                                   response);
    }
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

http::HTTPCommand::HTTPStatus_ ControllerPluginZQ::getControllerDiagInfo(const RequestTarget& params,
                                                                         const json::Object& request,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-7. The path values; a controller id beyond 16 bits is no controller.
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    model::FamilyTarget target = model::familyTarget(*getHTTPCommand(), serverId, params.controller());
    target.access = params.access();
    return diagnostic(*this, target, request, response, m_builders);
}

} // namespace plugins
