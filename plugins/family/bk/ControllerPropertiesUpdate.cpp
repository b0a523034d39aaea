// PUT /servers/{server_id}/controllers/{controller_id} of a Brimlok
// controller: a read-modify-write of the controller properties record.
#include "plugins/family/bk/ControllerPluginBK.h"

#include "plugins/family/bk/ControllerPropertiesChange.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

namespace plugins {

namespace {
using HTTP = http::HTTPCommand;
// The write succeeded; the change takes effect after a reboot.
constexpr int DONE_AFTER_REBOOT = 116;
} // namespace

HTTP::HTTPStatus_ ControllerPluginBK::updateControllerProp(const RequestTarget& params,
                                                           const json::Object& request,
                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1-2. Session and access: the row's.
    const std::string serverId = params.serverId();
    const std::string session = support::sessionIdText(*getHTTPCommand());
    const std::string& uri = getHTTPCommand()->getRequestURI();
    // 3. Controller index, range-checked (an id above 65535 is no controller).
    ids::Controller controllerId;
    if (!support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // 4. Command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }
    // The families of the GX line and ZQ keep no such properties record:
    // nothing a request names would change.
    const std::string generation = support::generationName(*table, controllerId.value(), serverId, session);
    if (generation == "GX2" || generation == "GX3" || generation == "ZQ") {
        return reply.invalidUriParameter();
    }
    // 5. The properties record.
    bk::Bytes properties(drovex::ctrlprop::kSize, 0);
    int status =
        table->getControllerProp(controllerId.value(), properties.data(), serverId.c_str(), session.c_str());
    if (status != 0) {
        return support::answerCommandFailure(reply, *table, status, uri);
    }
    // 6. The controller information (the SES association bit).
    bk::Bytes info(drovex::ctrlinfo::kSize, 0);
    status = table->getControllerInfo(controllerId.value(), info.data(), serverId.c_str(), session.c_str());
    if (status != 0) {
        return support::answerCommandFailure(reply, *table, status, uri);
    }
    const bool sesSelectable =
        drovex::ConstRecord(info.data(), info.size()).flag(drovex::ctrlinfo::kSesAssociationSelectable);
    // 7-8. Apply the request; nothing named or a value out of range writes nothing.
    const std::uint16_t sequence = static_cast<std::uint16_t>(
        drovex::ConstRecord(properties.data(), properties.size()).get(drovex::ctrlprop::kSequenceNumber));
    if (!bk::propertiesRequestKinds(request)) {
        // A member of the wrong kind: nothing is written.
        return reply.invalidInput();
    }
    if (!bk::namesOnlyTakenMembers(request)) {
        // A member this change cannot write is refused as it is alone,
        // beside others too: nothing is written.
        return reply.invalidUriParameter();
    }
    const bk::PropertiesChange change = bk::applyPropertiesRequest(request, sesSelectable, properties);
    if (change != bk::PropertiesChange::Changed) {
        return reply.invalidUriParameter();
    }
    // 9. Write.
    status = table->modifyControllerProp(controllerId.value(), properties.data(), sequence, serverId.c_str(),
                                         session.c_str());
    // 10. Answer from the write's status.
    if (status == DONE_AFTER_REBOOT) {
        return reply.changeAfterReboot(support::errorText(*table, status));
    }
    if (status != 0) {
        utils::formatted_log_t(utils::ERROR, "nRetVal:  %1% ") % status;
        return support::answerCommandFailureBadRequest(reply, *table, status, uri);
    }
    return reply.success();
}

} // namespace plugins
