// The configuration of a controller as a whole: its descriptor (GET
// .../operations/CONFIGURATION, and with "?subtype=TORVANE" the SSD-cache
// form) and the actions that remove it (POST CLEAR, the clear of DELETE
// .../configuration, and PURGE, refused while a virtual drive
// holds the operating system or cannot be checked).
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/model/ConfigurationClear.h"
#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/MemberReads.h"

#include "plugins/support/BodyContract.h"
#include "plugins/support/ConfigDataView.h"
#include "plugins/support/JoinedText.h"
#include "plugins/support/RepositoryBlock.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ConfigData.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <set>
#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

const char* const SUBTYPE_QUERY = "subtype";
const char* const TORVANE_SELF_SUFFIX = "?subType=TORVANE";
// Force argument of the PURGE path; the CLEAR path passes 0 instead.
const std::uint8_t FORCED = 1;

// "allowedElement": the controller, then one drive group per distinct
// first-span array reference of the configuration's logical drives, numbered
// in ascending reference order.
json::Array allowedElements(const std::string& controllerUri, const support::ConfigDataView& config)
{
    json::Array elements;
    json::Object controller;
    controller[JC::ELEMENT] = model::uriAndType(controllerUri, JC::TYPE_CONTROLLER);
    elements.Insert(controller);
    // The set both removes duplicates and sorts, which fixes the numbering below.
    std::set<std::uint16_t> references;
    for (std::size_t i = 0; i < config.logicalDriveCount(); ++i) {
        // Span 0 alone is looked at, so further spans of a drive add no group of their own.
        references.insert(config.logicalDrive(i).span(0).arrayRef);
    }
    // The number in the URI is the rank of a reference, not the reference itself: references 5, 2,
    // 5 collapse to {2, 5} and give groups 0 and 1.
    for (std::size_t index = 0; index < references.size(); ++index) {
        json::Object group;
        group[JC::ELEMENT] = model::uriAndType(
            controllerUri + "/" + JC::DRIVE_GROUPS + "/" + std::to_string(index), JC::TYPE_DRIVE_GROUP);
        elements.Insert(group);
    }
    return elements;
}

} // namespace

// Collects controller info, allowed options and the drive list, reduces them to one truth value
// per action, and builds the descriptor last. A failed read ends the request with its status,
// before anything is put into the descriptor's properties.
Status ControllerOperationsPlugin::getControllerConfigurationOperations(const RequestTarget& params,
                                                                        const json::Object& /*request*/,
                                                                        json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::getControllerConfigurationOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    // Starts empty; a value other than the TORVANE text selects the plain form.
    std::string subtype;
    getHTTPCommand()->getQueryValue(SUBTYPE_QUERY, subtype);
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
        int status = r.table->getControllerInfo(r.controllerId.value(), info.data(), r.serverId.c_str(),
                                                r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        std::vector<std::uint8_t> options(drovex::configallowed::kSize, 0);
        status = r.table->getConfigurationAllowedOptions(r.controllerId.value(), options.data(),
                                                         r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const drovex::ConstRecord ctrlInfo(info.data(), info.size());
        const drovex::ConstRecord allowedOps(options.data(), options.size());
        const bool torvane = subtype == JC::TYPE_TORVANE;
        // The address the descriptor gives for itself. The failures from the drive list onward
        // carry it too, so they name the subtype that was asked for.
        const std::string details = torvane ? r.requestUri + TORVANE_SELF_SUFFIX : r.requestUri;
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        // Decided by product name: on software RAID the PURGE action is left out of the list
        // entirely, not just shown as disallowed.
        const bool purgeOffered =
            !drovex::ctrlinfo::isSoftwareRaidProductName(ctrlInfo.text(drovex::ctrlinfo::kProductName));

        // The controller's own flag is the starting point; the steps below can only take the
        // permission away.
        bool add = allowedOps.flag(drovex::configallowed::kAddConfigAllowed);
        if (torvane) {
            // The SSD-cache form also needs unused cache capacity and at least one SSD. With a
            // maximum of 1024 and a current size of 512 it may go on; with both at 1024 it may
            // not.
            add = add &&
                  ctrlInfo.get(drovex::ctrlinfo::kMaxConfigurableSSCSize) >
                      ctrlInfo.get(drovex::ctrlinfo::kCurrentSSCsize) &&
                  facts.ssdDriveCount() != 0;
        }
        std::vector<std::uint8_t> ldList(drovex::ldlist::kSize, 0);
        status = r.table->getLogicalDriveList(r.controllerId.value(), ldList.data(), r.serverId.c_str(),
                                              r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status, details);
        }
        bool cacheDrive = false;
        // One SSD-cached drive decides the matter, so the search stops at the first hit.
        for (const ids::Target targetId : model::MaintenancePredicates::targetIds(ldList)) {
            if (facts.cachedBySsd(targetId)) {
                cacheDrive = true;
                break;
            }
        }
        // A cached drive swaps the two permissions whatever the controller's flags say: with clear
        // set and purge unset, the result becomes clear false and purge true.
        const bool clear = !cacheDrive && allowedOps.flag(drovex::configallowed::kClearConfigAllowed);
        const bool purge = cacheDrive || allowedOps.flag(drovex::configallowed::kPurgeConfigAllowed);
        // With as many logical drives present as the controller can hold, nothing can be added in
        // either form. This must stay ahead of the block below, which reads the configuration only
        // while `add` still holds.
        if (ctrlInfo.get(drovex::ctrlinfo::kMaxLDs) == ctrlInfo.get(drovex::ctrlinfo::kLdPresentCount)) {
            add = false;
        }

        json::Object descriptor = model::descriptorHead(details, r.controllerUri(), JC::TYPE_CONTROLLER);
        if (add && !torvane) {
            // The block is given the table's free function for the memory that
            // getConfigurationData hands out, so the view from configuration() should be used only
            // while `config` is in scope. allowedElements copies what it needs into JSON.
            support::RepositoryBlock config(r.table->freeConfigurationData);
            status = r.table->getConfigurationData(r.controllerId.value(), config.out(), r.serverId.c_str(),
                                                   r.sessionId.c_str());
            if (status != 0) {
                return r.commandFailure(reply, status, details);
            }
            descriptor[JC::PARAMETERS][JC::ALLOWED_ELEMENT] =
                allowedElements(r.controllerUri(), config.configuration());
        }
        utils::formatted_log_t(utils::DEBUG, "bkConfigAllowedOps.disallowForceClearConfig:%1%") %
            (purge ? 1 : 0);

        json::Object& props = descriptor[JC::PROPERTIES];
        props[JC::TYPE] = json::String(JC::TYPE_CONFIGURATION);
        props[JC::SUB_TYPE] = json::String(torvane ? JC::TYPE_TORVANE : JC::NONE);
        // Runs parallel to `actions`: entry i of one belongs to entry i of the other, so an action
        // must be added to both, as PURGE is below.
        std::vector<bool> allowed = {add, clear};
        json::Array actions = model::texts({JC::ACTION_ADD, JC::ACTION_CLEAR});
        if (purgeOffered) {
            actions.Insert(json::String(JC::ACTION_PURGE));
            allowed.push_back(purge);
        }
        for (std::size_t i = 0; i < allowed.size(); ++i) {
            // Without full access the actions stay listed but all turn false: {true, false, true}
            // becomes {false, false, false}. The parameters were settled earlier from the unmasked
            // `add`, so they may still appear.
            allowed[i] = allowed[i] && r.fullAccess;
        }
        props[JC::ACTION] = actions;
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        props[JC::IS_ALLOWED] = model::flags(allowed);
        // Takes the action list so that the answer matches its length, which is why it comes after
        // PURGE has been added.
        props[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
        props[JC::STATE] = json::String(JC::NONE);
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// The server id is checked before the access level (the only handler of
// the class whose checks run in this order).
Status ControllerOperationsPlugin::postControllerConfigurationOperations(const RequestTarget& params,
                                                                         const json::Object& request,
                                                                         json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::postControllerConfigurationOperations",
        {FrameCheck::Server, FrameCheck::Controller, FrameCheck::Table}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // The declared body, once the controller has answered for itself.
        if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
            return reply.status();
        }
        const std::string action = support::textAt(request, JC::ACTION);
        if (action == JC::ACTION_CLEAR) {
            // The configuration resource's clear as its DELETE answers it, with
            // its operating-system check (no force asked), naming its path.
            support::Reply clearReply(response);
            // Built from its parts because the request URI names the operations resource and not
            // the configuration.
            const std::string uri =
                support::joinedText({getHTTPCommand()->getURIPrefix(), "/", JC::SERVERS, "/", r.serverId, "/",
                                     JC::CONTROLLERS, "/", r.controllerText, "/", JC::CONFIGURATION});
            return model::clearConfiguration({*r.table, r.controllerId, r.serverId, r.sessionId}, uri, 0,
                                             clearReply);
        }
        // Refuses whatever is neither CLEAR nor PURGE, including ADD, which the descriptor lists
        // but this handler does not carry out.
        if (action != JC::ACTION_PURGE) {
            return reply.missingExpectedParameters();
        }
        std::vector<std::uint8_t> ldList(drovex::ldlist::kSize, 0);
        int status = r.table->getLogicalDriveList(r.controllerId.value(), ldList.data(), r.serverId.c_str(),
                                                  r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
        // All drives are checked before the controller is told to clear anything, so a refusal
        // leaves the configuration as it was. With no drives in the list the loop is skipped and
        // the purge goes ahead.
        for (const ids::Target targetId : model::MaintenancePredicates::targetIds(ldList)) {
            const model::OperatingSystemDriveCheck::Result held = facts.operatingSystemOn(targetId);
            // A drive that could not be checked blocks the purge just like one that holds the
            // operating system; only a definite "no" lets the loop continue.
            if (held != model::OperatingSystemDriveCheck::NOT_OPERATING_SYSTEM) {
                utils::formatted_log_t(utils::ERROR,
                                       "virtual drive %1% %2% the operating system; not purged") %
                    targetId %
                    (held == model::OperatingSystemDriveCheck::OPERATING_SYSTEM ? "holds"
                                                                                : "could not be checked for");
                return reply.operationRefused(JC::CONFIGURATION);
            }
        }
        // The forced flag is acceptable here because the loop above has already cleared each drive
        // of holding the operating system.
        status = r.table->clearConfiguration(r.controllerId.value(), FORCED, r.serverId.c_str(),
                                             r.sessionId.c_str());
        if (status != 0) {
            return r.commandFailure(reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
