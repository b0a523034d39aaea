/*
 * Answers descriptor requests for a drive's operations, either one operation or all of them as a
 * list. One table pairs each operation's name with the function that builds its descriptor and the
 * name its failures are logged under. answerDescriptorRequest opens the request and runs one body;
 * operationDescriptors runs the table over a drive that is already open and keeps the answers that
 * succeed, and answerOperations adds their count. Both ways run the body under guardAll.
 */
#include "plugins/physicaldisk/DriveDescriptors.h"

#include "common/JsonConstants.h"
#include "utils/Logger.h"

#include <chrono>
#include <utility>

namespace plugins {
namespace physicaldisk {

using constants::JsonConstants;

namespace {

struct Step {
    const char* name;
    DescriptorBody body;
    // True leaves the operation out of the list for a software RAID. descriptorBodyOf does not
    // look at it.
    bool softwareRaidSkips;
    const char* handler; // what a failure is logged as
};

// The order here is the order of the descriptors in the list. Each name is also the lookup key and
// the last part of the operation's URI, so changing one changes what clients see. A software RAID
// keeps rebuild, state change, locate, spare and patrol read.
const Step STEPS[] = {
    {JsonConstants::TYPE_REBUILD, &rebuildDescriptor, false,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskRebuildOperation"},
    {JsonConstants::TYPE_COPYBACK, &copybackDescriptor, true,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskCopyBackOperation"},
    {JsonConstants::TYPE_STATE_CHANGE, &stateChangeDescriptor, false,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskStateChangeOperation"},
    {JsonConstants::TYPE_CLEAR, &clearDescriptor, true,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskClearOperation"},
    {JsonConstants::TYPE_LOCATE, &locateDescriptor, false,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskLocateOperation"},
    {JsonConstants::TYPE_REMOVAL, &removalDescriptor, true,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskRemovalOperation"},
    {JsonConstants::TYPE_SPARE, &spareDescriptor, false,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskSpareOperation"},
    {JsonConstants::TYPE_ERASE, &eraseDescriptor, true,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskEraseOperation"},
    {JsonConstants::TYPE_PATROL_READ, &patrolReadDescriptor, false,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation"},
    {JsonConstants::TYPE_SECURITY, &securityDescriptor, true,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskSecurityOperation"},
    {JsonConstants::TYPE_INITIALIZATION, &initializationDescriptor, true,
     "plugins::PhysicalDiskPlugin::getPhysicalDiskInitOp"},
};

} // namespace

// Compares the name exactly, including case. On false, body and handler are left untouched, so the
// caller must check the result before using them.
bool descriptorBodyOf(const std::string& name, DescriptorBody& body, const char*& handler)
{
    for (const Step& step : STEPS) {
        if (name == step.name) {
            body = step.body;
            handler = step.handler;
            return true;
        }
    }
    return false;
}

support::Reply::Status answerDescriptorRequest(const PhysicalDiskPlugin& plugin,
                                               const http::HTTPCommand& command, const RequestTarget& params,
                                               const json::Object& request, json::Object& response,
                                               const char* handler, DescriptorBody body)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, handler);
    support::Reply reply(response);
    return guardAll(reply, handler, [&]() {
        DriveRequest drive;
        drive.neighbours = plugin.neighbours();
        if (!openDriveRequest(plugin.host(), command, params, Opening::Get, reply, drive)) {
            return reply.status();
        }
        return body(plugin, drive, request, reply, response);
    });
}

// The drive is taken by value because its uri is rewritten for each step; the caller's copy keeps
// its own.
json::Array operationDescriptors(const BasePlugin& plugin, DriveRequest drive,
                                 const std::string& operationsUri, const json::Object& request)
{
    json::Array values;
    for (const Step& step : STEPS) {
        if (step.softwareRaidSkips && softwareRaid(drive)) {
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        drive.uri = operationsUri + "/" + step.name;
        json::Object answer;
        // Every step gets an answer and a reply of its own, so one that fails cannot spoil the
        // entries of the others.
        support::Reply reply(answer);
        const support::Reply::Status status =
            guardAll(reply, step.handler, [&]() { return step.body(plugin, drive, request, reply, answer); });
        // A step that does not end in OK is left out and the loop goes on: if 2 of the 11 steps
        // fail, at most 9 descriptors remain.
        if (status == http::HTTPCommand::HTTP_SUCCESS_OK) {
            const json::Object::iterator value = answer.Find(JsonConstants::VALUE);
            if (value != answer.end()) {
                values.Insert(std::move(value->element));
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        utils::formatted_log_t(utils::DEBUG, "#### Time taken for %1%:  = %2%") % step.name % took.count();
    }
    return values;
}

support::Reply::Status answerOperations(const BasePlugin& plugin, const DriveRequest& drive,
                                        const std::string& operationsUri, const json::Object& request,
                                        support::Reply& reply, json::Object& response)
{
    json::Array values = operationDescriptors(plugin, drive, operationsUri, request);
    // The list succeeds even if no step did; the answer then has a count of 0 and an empty array.
    reply.success();
    // The size has to be taken before the next line moves the array away.
    response["count"] = json::UInt64(values.Size());
    response["values"] = json::UnknownElement(std::move(values));
    return reply.status();
}

} // namespace physicaldisk
} // namespace plugins
