// The SSD (Torvane) cache of a BK controller: its descriptor (GET
// .../operations/TORVANE, the virtual drives the cache serves and those it
// could serve) and its one action (POST ASSIGN, the controller's new list of
// SSD-cached virtual drives).
#include "plugins/controlleroperations/ControllerOperationsPlugin.h"
#include "plugins/controlleroperations/NamedVirtualDrives.h"
#include "plugins/controlleroperations/ScheduleRequest.h"
#include "plugins/model/MaintenancePredicates.h"
#include "plugins/model/OperationDescriptor.h"
#include "plugins/support/ControllerConfigLock.h"
#include "plugins/support/MemberReads.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/FlashCache.h"
#include "controllerlib/records/LogicalDrive.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using namespace ctrlops;
using JC = constants::JsonConstants;
using Status = http::HTTPCommand::HTTPStatus_;

namespace {

// Compared exactly with the generation name the controller reports. Only this family gets the
// drive lists and the allowed action in the descriptor.
const char* const FAMILY_BK = "BK";
const char* const CANDIDATE_VIRTUAL_DRIVES = "candidateVirtualDrives";
const char* const VIRTUAL_DRIVES_SEGMENT = "/virtualdrives/";
constexpr int BK_MAX_LIMIT = 64;
// getControllerGenName writes at most 4 characters and the end.
constexpr std::size_t GENERATION_BUFFER_SIZE = 5;

Status failed(const FrameRequest& r, support::Reply& reply, int status)
{
    utils::formatted_log_t(utils::ERROR, "nRetValue:  %1% ") % status;
    return r.commandFailure(reply, status);
}

// The SSD-cache list record of slot 128: size, count, three reserved bytes, the target ids.
std::vector<std::uint8_t> sscdRecord(const std::vector<std::uint8_t>& targetIds)
{
    // One byte per target id follows the fixed header, so two ids make a record of kTargetIds + 2
    // bytes. An empty list leaves the header alone with count 0. The zero fill also clears the
    // reserved bytes, which are not set below.
    std::vector<std::uint8_t> record(drovex::sscdldlist::kTargetIds + targetIds.size(), 0);
    drovex::MutableRecord r(record.data(), record.size());
    // The size field counts the whole record, header included, and not just the ids.
    r.set(drovex::sscdldlist::kSize, record.size());
    r.set(drovex::sscdldlist::kCount, targetIds.size());
    std::copy(targetIds.begin(), targetIds.end(), record.begin() + drovex::sscdldlist::kTargetIds);
    return record;
}

} // namespace

// Reads the controller's generation first, since it decides everything else. Any other generation
// than BK gets a descriptor with the action refused and no parameters, and no drive is read for
// it. For BK, the virtual drives are sorted into those cached now and those that could be.
Status ControllerOperationsPlugin::getControllerTorvaneCachingOperations(const RequestTarget& params,
                                                                         const json::Object& /*request*/,
                                                                         json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::getControllerTorvaneCachingOperations",
        {FrameCheck::Server, FrameCheck::Table, FrameCheck::Controller}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // Starts as zeros, so the text is ended even where the command writes fewer characters
        // than the buffer holds.
        char generation[GENERATION_BUFFER_SIZE] = {};
        int status = r.table->getControllerGenName(static_cast<std::uint16_t>(r.controllerId.value()),
                                                   generation, r.serverId.c_str(), r.sessionId.c_str());
        if (status != 0) {
            return failed(r, reply, status);
        }
        const bool bk = std::string(generation) == FAMILY_BK;

        json::Object descriptor = model::descriptorHead(r.requestUri, r.controllerUri(), JC::TYPE_CONTROLLER);
        json::Object props;
        props[JC::TYPE] = json::String(JC::TYPE_TORVANE);
        props[JC::SUB_TYPE] = json::String(JC::NONE);
        const json::Array actions = model::texts({JC::ACTION_ASSIGN});
        props[JC::ACTION] = actions;

        json::Array cached;
        json::Array candidates;
        if (bk) {
            std::vector<std::uint8_t> ldList(drovex::ldlist::kSize, 0);
            status = r.table->getLogicalDriveList(r.controllerId.value(), ldList.data(), r.serverId.c_str(),
                                                  r.sessionId.c_str());
            if (status != 0) {
                return failed(r, reply, status);
            }
            const model::MaintenancePredicates facts(*r.table, r.controllerId, r.serverId, r.sessionId);
            const std::string drives = r.controllerUri() + VIRTUAL_DRIVES_SEGMENT;
            // At most the 256 entries the list holds, whatever count it states.
            for (const ids::Target targetId : model::MaintenancePredicates::targetIds(ldList)) {
                const std::string uri = drives + std::to_string(targetId.value());
                // A drive already cached is finished here: it cannot be a candidate too, and its
                // information record need not be read.
                if (facts.cachedBySsd(targetId)) {
                    cached.Insert(json::String(uri));
                    continue;
                }
                std::vector<std::uint8_t> info(drovex::ldinfo::kSize, 0);
                status = r.table->getLogicalDriveInfo(r.controllerId.value(), targetId.value(), info.data(),
                                                      r.serverId.c_str(), r.sessionId.c_str());
                // One unreadable drive fails the whole request, so the client does not get a
                // candidate list that silently lacks a drive.
                if (status != 0) {
                    return failed(r, reply, status);
                }
                const drovex::ConstRecord ld(info.data(), info.size());
                // Both conditions must hold. A drive that fails either one appears in neither
                // list, so the two lists together may be shorter than the controller's drive list.
                if (ld.get(drovex::ldinfo::kIsSscd) == 0 && ld.flag(drovex::ldinfo::kSscCacheable)) {
                    candidates.Insert(json::String(uri));
                }
            }
        }
        props[JC::IS_PROGRESS_AVAILABLE] = json::Boolean(false);
        props[JC::STATE] = json::String(JC::NONE);
        props[JC::IS_ALLOWED] = model::flags({bk});
        props[JC::IS_REBOOT_REQUIRED] = model::notRebootRequired(actions);
        descriptor[JC::PROPERTIES] = props;
        // For BK the parameters are sent even when both lists are empty; for another generation
        // the member is absent altogether.
        if (bk) {
            json::Object parameters;
            parameters[JC::VIRTUAL_DRIVES] = cached;
            parameters[JC::MAX_LIMIT] = json::Number(BK_MAX_LIMIT);
            parameters[CANDIDATE_VIRTUAL_DRIVES] = candidates;
            descriptor[JC::PARAMETERS] = parameters;
        }
        return model::answerDescriptor(reply, response, descriptor);
    });
}

// Sends the controller a whole new list, not an addition to the present one. All checks come
// before the command: the form of the URIs, the action, then whether the named drives are present.
// A refused request therefore changes nothing.
Status ControllerOperationsPlugin::postControllerTorvaneCachingOperations(const RequestTarget& params,
                                                                          const json::Object& request,
                                                                          json::Object& response)
{
    static const FramePolicy policy = {
        "plugins::ControllerOperationsPlugin::postControllerTorvaneCachingOperations",
        {FrameCheck::Server, FrameCheck::Controller, FrameCheck::Table}};
    return frame(policy, params, response, [&](const FrameRequest& r, support::Reply& reply) {
        // Every entry must be the whole URI of a virtual drive of this
        // controller: any other would assign a drive the client did not name.
        auto drives = request.Find(JC::VIRTUAL_DRIVES);
        std::vector<std::uint8_t> targetIds;
        // The order of the tests matters: the member must exist before its element is looked at,
        // and it must be an array before it is cast to one. An id such as 256 is refused by the
        // last test and not wrapped to 0, because the record has one byte per id.
        if (drives == request.end() || !drives->element.Is<json::Array>() ||
            !virtualDriveTargetIds(drives->element.CastTo<json::Array>(),
                                   {r.serverId, r.controllerId.value()}, targetIds)) {
            return reply.missingExpectedParameters();
        }
        // Answers with the same refusal as the list check above, so the client cannot tell from
        // the reply kind which of the two failed.
        if (support::textAt(request, JC::ACTION) != JC::ACTION_ASSIGN) {
            return reply.missingExpectedParameters();
        }
        // On false the helper has already filled in the reply, so the handler only passes its
        // status on.
        if (!namesPresentVirtualDrives(r, targetIds, JC::VIRTUAL_DRIVES,
                                       &support::Reply::missingExpectedParameters, reply)) {
            return reply.status();
        }
        // Built before the lock is taken, so the lock covers nothing but the command itself.
        std::vector<std::uint8_t> record = sscdRecord(targetIds);
        // The command takes the address of a pointer to the record, so both this variable and
        // `record` must live until it returns.
        void* list = record.data();
        // Declared outside the block below so that the result outlives the lock.
        int status = 0;
        {
            // The virtual-drive SSD-cache association changes the same list.
            const support::ControllerConfigLock held(r.serverId, r.controllerId.value());
            // The lock ends with this block, so logging and answering a failure happen after its
            // release.
            status =
                r.table->setSSCDLDs(r.controllerId.value(), &list, r.serverId.c_str(), r.sessionId.c_str());
        }
        if (status != 0) {
            return failed(r, reply, status);
        }
        return reply.success();
    });
}

} // namespace plugins
