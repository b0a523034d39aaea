// GET /controller/{controller_id}/physicaldevice/{physical_device_id}/support_:
// how a drive of the local server may be grouped with others, for the
// plugins that ask in-process.
#include "plugins/model/DriveSupport.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/PathValues.h"
#include "plugins/support/Reply.h"
#include "plugins/support/RequestContext.h"

#include "common/JsonConstants.h"
#include "common/PyrrhexJsonConstants.h"
#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/PhysicalDrive.h"
#include "utils/Logger.h"
#include "utils/ServerIdentity.h"
#include "json/Elements.h"

#include <vector>

namespace plugins {

using constants::JsonConstants;
using HTTP = http::HTTPCommand;
namespace pdinfo = drovex::pdinfo;

namespace {
// The template names no server: the drive is the local server's.
constexpr std::uint64_t kInterfaceSas = 2;
constexpr std::uint64_t kInterfaceSata = 3;
constexpr std::uint64_t kMediaRotational = 0;
constexpr std::uint64_t kMediaSsd = 1;
constexpr std::uint64_t kMediaSsmFlash = 2;

// For members that go out as the numbers 0 and 1 and not as JSON booleans; IS_FLASH below is built
// as a Boolean instead.
json::UInt64 oneWhen(bool condition)
{
    return json::UInt64(condition ? 1 : 0);
}
} // namespace

// Reads two records, the drive's and then the controller's, and fills the response only when both
// calls succeeded. Each exit takes its status from the reply or from a helper that is given the
// reply.
http::HTTPCommand::HTTPStatus_ PhysicalDiskPlugin::getPhysicalDiskSupportInfo(const RequestTarget& params,
                                                                              const json::Object& /*request*/,
                                                                              json::Object& response)
{
    // 1. The request URI and the session.
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    const std::string uri = getHTTPCommand()->getRequestURI();
    const std::string session = support::sessionIdText(*getHTTPCommand());

    // 2. The identifiers: decimal digits, at most 65535.
    ids::Controller controllerId;
    ids::Device deviceId;
    // The second identifier is read only when the first was accepted, so a request with two bad
    // identifiers is answered for the controller alone.
    if (!support::readId(params.controller(), reply, &support::Reply::schemaValidationErrorNotFound,
                         controllerId) ||
        !support::readId(params.physicalDevice(), reply, &support::Reply::schemaValidationErrorNotFound,
                         deviceId)) {
        return reply.status();
    }

    // 3, 4. The server is the local one; the command table.
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        return reply.repositoryNotInitialized();
    }

    // 5, 6. The drive record and the controller record.
    std::vector<std::uint8_t> drive(pdinfo::kSize, 0);
    int status = table->getPhysicalDeviceInfo(controllerId.value(), deviceId.value(), drive.data(),
                                              utils::LOCAL_SERVER_ID, session.c_str());
    std::vector<std::uint8_t> controller(drovex::ctrlinfo::kSize, 0);
    // One status serves both calls: skipping the second after a failure keeps the first error code
    // for the answer below.
    if (status == 0) {
        status = table->getControllerInfo(controllerId.value(), controller.data(), utils::LOCAL_SERVER_ID,
                                          session.c_str());
    }
    if (status != 0) {
        return support::answerCommandFailure(reply, *table, status, uri);
    }
    // Both records are built on the vectors' memory, so the vectors must stay alive and keep their
    // size while these are in use.
    const drovex::ConstRecord pd(drive.data(), drive.size());
    const drovex::ConstRecord ctrl(controller.data(), controller.size());

    // 7, 8. The mixing group and the eleven members after it.
    const std::uint64_t intf = pd.get(pdinfo::kInterface);
    const std::uint64_t media = pd.get(pdinfo::kMediaType);
    // The group is the one member that needs the controller record; the others come from the drive
    // record alone.
    response[JsonConstants::GID] = json::UInt64(model::mixingGroup(pd, ctrl));
    // An interface code other than 2 or 3 leaves SAS and SATA both 0. A drive with interface 3 and
    // media type 1 answers SAS 0, SATA 1, IS_HDD 0, IS_SSD 1 and IS_FLASH false.
    response[JsonConstants::SAS] = oneWhen(intf == kInterfaceSas);
    response[JsonConstants::SATA] = oneWhen(intf == kInterfaceSata);
    response[JsonConstants::IS_HDD] = oneWhen(media == kMediaRotational);
    response[JsonConstants::IS_SSD] = oneWhen(media == kMediaSsd);
    // Media type 2 matches neither of the two kinds above, so both of them are 0 when this is
    // true.
    response[pyrrhexConstants::JsonConstants::IS_FLASH] = json::Boolean(media == kMediaSsmFlash);
    response[JsonConstants::PI_TYPE] = json::UInt64(pd.get(pdinfo::kPiType));
    response[JsonConstants::FDE_ENABLED] = json::UInt64(pd.get(pdinfo::kFdeEnabled));
    response[JsonConstants::FDE_CAPABLE] = json::UInt64(pd.get(pdinfo::kFdeCapable));
    response[JsonConstants::DEVICE_ID] = json::UInt64(pd.get(pdinfo::kDeviceId));
    // The numeric firmware code itself, unlike the state names that stateOffer lists.
    response[JsonConstants::STATE] = json::UInt64(pd.get(pdinfo::kFwState));
    response[JsonConstants::IS_FOREIGN] = json::UInt64(pd.get(pdinfo::kIsForeign));
    return reply.status();
}

} // namespace plugins
