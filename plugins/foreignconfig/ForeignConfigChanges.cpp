// Import and clear of every foreign configuration of a controller: one
// command with index 255 (all) on a BK controller, one per configuration,
// in index order, on any other. The import is a POST whose body names the
// action {"action": "IMPORT"}; the clear is the DELETE.
#include "plugins/foreignconfig/ForeignConfigPlugin.h"
#include "plugins/support/BodyContract.h"
#include "plugins/support/MemberReads.h"

#include "plugins/model/ControllerSasAddresses.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/RequestContext.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/WholeRecords.h"
#include "utils/Logger.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace plugins {

using HTTP = http::HTTPCommand;

namespace {

const char* const BK = "BK";
constexpr std::uint8_t ALL_CONFIGURATIONS = 255;
// Index 255 means all: a per-index loop sends at most the indexes 0 to 254,
// whatever count the scan record states.
constexpr std::uint32_t MAX_PER_INDEX = 255;
constexpr int NOTHING_TO_IMPORT = 59;

std::uint16_t foreignGroupCount(const json::Object& document)
{
    const json::Object& properties = support::objectAt(document, "value", "properties");
    return static_cast<std::uint16_t>(support::arrayAt(properties, "driveGroups").Size());
}

// "driveGroup" -> "span" -> "arrayRef" of a document, in document order.
std::vector<int> arrayReferences(const json::Object& document)
{
    std::vector<int> refs;
    for (const json::UnknownElement& group : support::arrayAt(document, "driveGroup")) {
        for (const json::UnknownElement& span : support::arrayAt(group, "span")) {
            refs.push_back(static_cast<int>(std::trunc(support::numberAt(span, "arrayRef"))));
        }
    }
    return refs;
}

// The lists agree on the length of the shorter one.
bool sameConfiguration(const std::vector<int>& before, const std::vector<int>& after)
{
    const std::size_t n = std::min(before.size(), after.size());
    return std::equal(before.begin(), before.begin() + static_cast<std::ptrdiff_t>(n), after.begin());
}

} // namespace

std::string ForeignConfigPlugin::controllerType(const Frame& frame, bool& listed) const
{
    const model::ControllerSasAddresses list(*frame.table, frame.serverId, frame.sessionId);
    listed = list.status() == 0;
    const model::ControllerSasAddress* entry = list.find(frame.controllerId);
    return entry != nullptr ? entry->generation : std::string();
}

ForeignConfigPlugin::Status ForeignConfigPlugin::clearForeignConfiguration(const RequestTarget& params,
                                                                           const json::Object&,
                                                                           json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // Prologue: full access (the row's), path values, repository.
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *f.table;
    // C1.-C2. The foreign configurations the controller reports.
    std::uint32_t count = 0;
    const int scanStatus = scanCount(f, count);
    if (scanStatus != 0) {
        return commandFailure(reply, f, scanStatus);
    }
    if (count == 0) {
        return reply.elementNotFoundWithOk("Foreign");
    }
    // C3.-C5. All at once on BK, one by one elsewhere.
    bool listed = false;
    if (controllerType(f, listed) == BK) {
        const int status = table.clearForeignConfiguration(f.controllerId.value(), ALL_CONFIGURATIONS,
                                                           f.serverId.c_str(), f.sessionId.c_str());
        if (status != 0) {
            return commandFailure(reply, f, status);
        }
    } else {
        for (std::uint32_t j = 0; j < std::min(count, MAX_PER_INDEX); ++j) {
            const int status =
                table.clearForeignConfiguration(f.controllerId.value(), static_cast<std::uint8_t>(j),
                                                f.serverId.c_str(), f.sessionId.c_str());
            if (status != 0) {
                return commandFailure(reply, f, status);
            }
        }
    }
    // C6.
    return reply.success();
}

ForeignConfigPlugin::Status ForeignConfigPlugin::importForeignConfiguration(const RequestTarget& params,
                                                                            const json::Object& /*request*/,
                                                                            json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    Frame f;
    if (!openFrame(params, reply, f)) {
        return reply.status();
    }
    // The body names the action (ForeignConfigPlugin's importBody): any other
    // action, one of another kind, another member or no body at all is
    // refused before anything is sent.
    if (!support::keepsDeclaredBody(params, *getHTTPCommand(), reply)) {
        return reply.status();
    }
    const _COMMAND_HELPER_INFO& table = *f.table;
    // I1.-I4. The foreign drive groups before.
    json::Object before;
    getForeignConfigCount(params, f, before);
    const std::uint16_t groupsBefore = foreignGroupCount(before);
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ForeignConfigPlugin::getArrayRefBeforeImport");
    const std::vector<int> refsBefore = arrayReferences(before);
    // I5. The controller's type; the generation name when the list does not hold it.
    bool listed = false;
    std::string type = controllerType(f, listed);
    if (listed && type.empty()) {
        support::readGenerationName(table, static_cast<std::uint16_t>(f.controllerId.value()), f.serverId,
                                    f.sessionId, type);
    }
    if (type == BK) {
        // I6. All at once.
        const int status = table.importForeignConfiguration(f.controllerId.value(), ALL_CONFIGURATIONS,
                                                            f.serverId.c_str(), f.sessionId.c_str());
        if (status == NOTHING_TO_IMPORT) {
            return reply.elementMissing("foreign");
        }
        if (status != 0) {
            return reply.rawCommandFailure(status, support::errorText(table, status));
        }
    } else {
        // I7. One by one.
        std::uint32_t count = 0;
        const int scanStatus = scanCount(f, count);
        if (scanStatus != 0) {
            return commandFailure(reply, f, scanStatus);
        }
        for (std::uint32_t j = 0; j < std::min(count, MAX_PER_INDEX); ++j) {
            const int status =
                table.importForeignConfiguration(f.controllerId.value(), static_cast<std::uint8_t>(j),
                                                 f.serverId.c_str(), f.sessionId.c_str());
            if (status != 0) {
                return commandFailure(reply, f, status);
            }
        }
    }
    // I8.-I10. The foreign drive groups after.
    json::Object after;
    getForeignConfigCount(params, f, after);
    const std::uint16_t groupsAfter = foreignGroupCount(after);
    bool same = false;
    if (groupsAfter > 0) {
        utils::formatted_log_t(utils::FUNCTION_ENTRY, "plugins::ForeignConfigPlugin::getArrayRefAfterImport");
        same = sameConfiguration(refsBefore, arrayReferences(after));
    }
    // I11.
    response["imported"] = json::Number(static_cast<int>(groupsBefore) - static_cast<int>(groupsAfter));
    if (!same) {
        response["newForeignConfig"] = json::Number(groupsAfter);
    }
    return reply.success();
}

} // namespace plugins
