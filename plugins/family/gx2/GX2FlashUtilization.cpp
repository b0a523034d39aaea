// GET /servers/{server_id}/gx2/controller/{controller_id}/flashUtilization:
// the state of the controller's flash and, when configured, its used and
// configured capacities, relayed from the flash-utilization resource.
#include "plugins/family/gx2/ControllerPluginGX2.h"

#include "plugins/model/FlashUtilizationAnswer.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"

#include "common/JsonConstants.h"
#include "common/PyrrhexJsonConstants.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "json/Elements.h"

namespace plugins {

namespace {

using JC = constants::JsonConstants;
using PJC = pyrrhexConstants::JsonConstants;

} // namespace

http::HTTPCommand::HTTPStatus_ ControllerPluginGX2::getFlashDetails(const RequestTarget& params,
                                                                    const json::Object& /*request*/,
                                                                    json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 2-4. The request URI and the path values.
    const std::string requestUri = getHTTPCommand()->getRequestURI();
    std::string serverId;
    ids::Controller controllerId;
    if (!support::readServerId(params, reply, &support::Reply::schemaValidationError, serverId) ||
        !support::readControllerId(params, reply, controllerId)) {
        return reply.status();
    }
    // 5-6. The flash-utilization resource's document; its failure answers 500.
    json::Object answer;
    if (model::flashUtilizationAnswer(*this, *getHTTPCommand(), params.controller(),
                                      m_builders.flashUtilization,
                                      answer) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        return reply.readFailed(support::Reply::FailedRead::DriveGroups);
    }
    // 7-8. State, and used and configured when configured; the links.
    // A member of its document missing or of another type reads as empty.
    const json::Object& flash = support::objectAt(answer, PJC::FLASH_UTILIZATION);
    const std::string state = support::textAt(flash, JC::STATE);
    json::Object& utilization = response[PJC::FLASH_UTILIZATION];
    utilization[JC::STATE] = json::String(state);
    if (state == PJC::TYPE_CONFIGURED) {
        utilization[JC::USED] = support::objectAt(flash, JC::USED);
        utilization[JC::CONFIGURED] = support::objectAt(flash, JC::CONFIGURED);
    }
    json::Object& uri = response[JC::URI];
    uri[JC::SELF] = json::String(requestUri);
    uri[JC::ROOT] = json::String(utils::Preferences::get_instance()->get_uri_prefix() + "/" + JC::SUMMARY);
    // 9.
    return reply.success();
}

} // namespace plugins
