// The LOCATE operation of a drive: start the controller's locate of the drive
// for a number of seconds, or stop it. No state is visible afterwards.
#include "plugins/model/ControllerKind.h"
#include "plugins/model/LocateTime.h"
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "common/JsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "plugins/support/BodyRules.h"
#include "plugins/support/MemberReads.h"
#include "utils/Logger.h"

#include <string>
#include <utility>
#include <vector>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

const char* const BK_GENERATION = "BK";

// The locate time of a START: "parameters"."locateTimeInSec", 0 when absent;
// a time that is no number, negative or above the descriptor's
// "maxLocateTimeInSec" is not valid (tooLong: a number above it). A valid
// time travels as one byte, fractions cut.
struct LocateTime {
    bool valid;
    std::uint8_t seconds;
    bool tooLong;
    double requested;
    double most;
};

LocateTime locateTimeOf(const json::Object& request)
{
    const double most = model::longestLocateSeconds();
    const std::vector<support::MemberRule> rules = {
        support::object(JsonConstants::PARAMETERS),
        support::number(std::string(JsonConstants::PARAMETERS) + "." + JsonConstants::LOCATE_TIME_IN_SEC, 0,
                        most),
    };
    const json::UnknownElement* time = json::find<json::UnknownElement>(request, JsonConstants::PARAMETERS,
                                                                        JsonConstants::LOCATE_TIME_IN_SEC);
    const double seconds = support::numberOr(time, 0);
    if (!support::followsRules(request, rules)) {
        const bool tooLong = time != nullptr && time->Is<json::Number>() && seconds > most;
        return {false, 0, tooLong, seconds, most};
    }
    return {true, static_cast<std::uint8_t>(seconds), false, seconds, most};
}

} // namespace

namespace physicaldisk {

support::Reply::Status locateDescriptor(const BasePlugin& /*plugin*/, const DriveRequest& drive,
                                        const json::Object& /*request*/, support::Reply& reply,
                                        json::Object& response)
{
    // 7. The generation name; a failed read leaves it empty.
    std::string generation;
    readGeneration(drive, generation);
    // 8.
    Bytes pd;
    if (!readDrive(drive, reply, pd)) {
        return reply.status();
    }
    // 9. Both actions or neither.
    const bool allowed = drive.fullAccess && view(pd).flag(drovex::pdinfo::kAllowLocate);
    // 10, 11.
    json::Object value = descriptorHead(drive);
    if (generation == BK_GENERATION) {
        value[JsonConstants::PARAMETERS][JsonConstants::MAX_LOCATE_TIME_IN_SEC] =
            json::Number(model::longestLocateSeconds());
    }
    json::Object properties = operationProperties(JsonConstants::TYPE_LOCATE,
                                                  {JsonConstants::ACTION_START, JsonConstants::ACTION_STOP});
    writeNoneState(properties, {allowed, allowed});
    value[JsonConstants::PROPERTIES] = json::UnknownElement(std::move(properties));
    // 12.
    return answerDescriptor(reply, response, value);
}

} // namespace physicaldisk

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskLocateOperation(const RequestTarget& params,
                                                                              const json::Object& request,
                                                                              json::Object& response)
{
    return answerDescriptorRequest(*this, *getHTTPCommand(), params, request, response,
                                   "plugins::PhysicalDiskPlugin::getPhysicalDiskLocateOperation",
                                   &locateDescriptor);
}

PhysicalDiskPlugin::Status PhysicalDiskPlugin::setPhysicalDiskLocateOperation(const RequestTarget& params,
                                                                              const json::Object& request,
                                                                              json::Object& response)
{
    static const char* const name = "plugins::PhysicalDiskPlugin::setPhysicalDiskLocateOperation";
    utils::formatted_log_t(utils::FUNCTION_ENTRY, name);
    support::Reply reply(response);
    return guardAll(reply, name, [&]() {
        // 2-6. The opening, the repository before the template values; the
        // drive record proves that the controller knows the drive.
        DriveRequest drive;
        Bytes pd;
        if (!openDriveRecord(host(), *getHTTPCommand(), params, Opening::PostRepositoryFirst, reply, drive,
                             pd)) {
            return reply.status();
        }
        // 7.
        const std::string action = actionOf(request);
        const char* const server = drive.serverId.c_str();
        const char* const session = drive.session.c_str();
        if (action == JsonConstants::ACTION_START) {
            // 8. The time travels as one byte: above 255 seconds is 255.
            const LocateTime time = locateTimeOf(request);
            if (time.tooLong) {
                return reply.valueAboveLimit(
                    std::string(JsonConstants::PARAMETERS) + "." + JsonConstants::LOCATE_TIME_IN_SEC,
                    time.requested, time.most, JsonConstants::MAX_LOCATE_TIME_IN_SEC);
            }
            if (!time.valid) {
                return reply.operationNotAllowed();
            }
            return answerResult(drive, reply,
                                drive.table->startPhysicalDeviceLocate(drive.controllerId, drive.deviceId,
                                                                       time.seconds, server, session));
        }
        if (action == JsonConstants::ACTION_STOP) {
            // 9.
            return answerResult(
                drive, reply,
                drive.table->stopPhysicalDeviceLocate(drive.controllerId, drive.deviceId, server, session));
        }
        // 10.
        return reply.operationNotAllowed();
    });
}

} // namespace plugins
