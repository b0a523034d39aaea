#include "plugins/model/ControllerGeneration.h"

#include "plugins/support/CommandTable.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

#include <array>

namespace plugins {
namespace model {

namespace {

// CtrlInfo: the most virtual drives the controller supports.
constexpr drovex::Field MAX_LDS{0x53F, 1};
const char* const BK_GENERATION = "BK";
const char* const ZQ_FAMILY = "ZQ";
const char* const GX3_FAMILY = "GX3";
// "ZQ" is the generation of a controller without virtual drives.
const char* const NO_VIRTUAL_DRIVE_GENERATION = "ZQ";
constexpr std::size_t GENERATION_BUFFER_SIZE = 5;

} // namespace

bool readGeneration(ids::Controller controllerId, const std::string& serverId, const std::string& sessionId,
                    std::string& generation, int& status)
{
    LOG_FUNCTION_ENTRY();
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (table == nullptr) {
        status = GENERATION_REPOSITORY_MISSING;
        return false;
    }
    char name[GENERATION_BUFFER_SIZE + 1] = {};
    int result = table->getControllerGenName(controllerId.value(), name, serverId.c_str(), sessionId.c_str());
    if (result == kCommandStatusNoControllerLibrary) {
        // No controller library serves the server: the lookup's answer for a missing repository.
        status = GENERATION_REPOSITORY_MISSING;
        return false;
    }
    if (result != 0) {
        status = result;
        generation = support::errorText(*table, result);
        return false;
    }
    // On the stack: a record this large would otherwise be allocated for every request.
    std::array<std::uint8_t, drovex::ctrlinfo::kSize> ctrlInfo{};
    result =
        table->getControllerInfo(controllerId.value(), ctrlInfo.data(), serverId.c_str(), sessionId.c_str());
    if (result != 0) {
        status = result;
        generation = support::errorText(*table, result);
        return false;
    }
    const drovex::ConstRecord record(ctrlInfo.data(), ctrlInfo.size());
    if (record.get(MAX_LDS) != 0) {
        // The repository writes at most 4 characters and the end; the extra
        // zero byte ends a text that it did not.
        generation = name;
    } else {
        generation = NO_VIRTUAL_DRIVE_GENERATION;
        utils::formatted_log_t(utils::DEBUG, "controller type111 = %1%") % generation;
    }
    utils::formatted_log_t(utils::DEBUG, "controller type = %1%") % generation;
    return true;
}

// Server id, session id and request URI: every caller passes its request's own.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool lookUpGeneration(ids::Controller controllerId, const std::string& serverId, const std::string& sessionId,
                      const std::string& requestUri, support::Reply& reply, std::string& generation)
{
    int status = 0;
    if (readGeneration(controllerId, serverId, sessionId, generation, status)) {
        return true;
    }
    if (status == GENERATION_REPOSITORY_MISSING) {
        reply.resourceReservationError();
    } else {
        reply.commandFailureBadRequest(status, generation, requestUri);
    }
    return false;
}

std::string documentFamily(const std::string& generation)
{
    return generation == BK_GENERATION ? BK_GENERATION : ZQ_FAMILY;
}

std::string flashFamily(const std::string& generation)
{
    return generation == BK_GENERATION ? BK_GENERATION : GX3_FAMILY;
}

} // namespace model
} // namespace plugins
