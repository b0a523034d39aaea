// The operations of a drive in one answer: the descriptors of the GET
// handlers of every drive operation, in a fixed order, each as its own
// resource would answer it; a software-RAID controller leaves six out.
#include "plugins/model/ControllerKind.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "common/JsonConstants.h"
#include "utils/Conversion.h"
#include "utils/Logger.h"

#include <chrono>
#include <utility>

namespace plugins {

using constants::JsonConstants;
using namespace physicaldisk;

namespace {

using Handler = http::HTTPCommand::HTTPStatus_ (PhysicalDiskPlugin::*)(const RequestTarget&,
                                                                       const json::Object&, json::Object&);

} // namespace

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskOperations(const RequestTarget& params,
                                                                         const json::Object& request,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The opening; the list reads no record itself.
    DriveRequest drive;
    if (!openDriveRequest(*getHTTPCommand(), params, Opening::Get, reply, drive)) {
        return reply.status();
    }
    // 2. The operations path, without prefix and query.
    std::string path = utils::Conversion::trimPrefixURI(drive.uri);
    path = path.substr(0, path.find('?'));
    struct Step {
        const char* name;
        Handler handler;
        bool softwareRaidSkips;
    };
    const std::vector<Step> steps = {
        {JsonConstants::TYPE_REBUILD, &PhysicalDiskPlugin::getPhysicalDiskRebuildOperation, false},
        {JsonConstants::TYPE_COPYBACK, &PhysicalDiskPlugin::getPhysicalDiskCopyBackOperation, true},
        {JsonConstants::TYPE_STATE_CHANGE, &PhysicalDiskPlugin::getPhysicalDiskStateChangeOperation, false},
        {JsonConstants::TYPE_CLEAR, &PhysicalDiskPlugin::getPhysicalDiskClearOperation, true},
        {JsonConstants::TYPE_LOCATE, &PhysicalDiskPlugin::getPhysicalDiskLocateOperation, false},
        {JsonConstants::TYPE_REMOVAL, &PhysicalDiskPlugin::getPhysicalDiskRemovalOperation, true},
        {JsonConstants::TYPE_SPARE, &PhysicalDiskPlugin::getPhysicalDiskSpareOperation, false},
        {JsonConstants::TYPE_ERASE, &PhysicalDiskPlugin::getPhysicalDiskEraseOperation, true},
        {JsonConstants::TYPE_PATROL_READ, &PhysicalDiskPlugin::getPhysicalDiskPatrolReadOperation, false},
        {JsonConstants::TYPE_SECURITY, &PhysicalDiskPlugin::getPhysicalDiskSecurityOperation, true},
        {JsonConstants::TYPE_INITIALIZATION, &PhysicalDiskPlugin::getPhysicalDiskInitOp, true},
    };
    // 3. Each step with a response of its own: a descriptor is taken
    // only from the answer of its own handler.
    json::Array values;
    for (const Step& step : steps) {
        getHTTPCommand()->setRequestURI(path + "/" + step.name);
        if (step.softwareRaidSkips && isSoftwareRaidController(drive.context())) {
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        json::Object answer;
        if ((this->*step.handler)(params, request, answer) == http::HTTPCommand::HTTP_SUCCESS_OK) {
            const json::Object::iterator value = answer.Find(JsonConstants::VALUE);
            if (value != answer.end()) {
                values.Insert(std::move(value->element));
            }
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        utils::formatted_log_t(utils::DEBUG, "#### Time taken for %1%:  = %2%") % step.name % took.count();
    }
    // 4.
    reply.success();
    response["count"] = json::UInt64(values.Size());
    response["values"] = json::UnknownElement(std::move(values));
    return reply.status();
}

} // namespace plugins
