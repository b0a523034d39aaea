#include "plugins/model/DriveGroupReads.h"

#include "plugins/model/ArrayHelperCache.h"
#include "plugins/model/ArrayHelperScan.h"
#include "plugins/model/InProcessTarget.h"
#include "plugins/support/CommandTable.h"
#include "plugins/support/EscapedAnswer.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/PathValues.h"

#include "controllerlib/CommandHelperInfo.h"
#include "utils/Preferences.h"

#include <cmath>
#include <exception>
#include <limits>

namespace plugins {
namespace model {

namespace {

ArrayHelperSource& source()
{
    static ArrayHelperSource set = nullptr;
    return set;
}

// The answer of the array-helper resource for the controller read from its
// path's text (`read.text()`, as the path names it).
ArrayHelperAnswer scanAnswer(const std::string& serverId, const ControllerId& read,
                             const std::string& sessionId)
{
    const std::string& controllerText = read.text();
    if (source() != nullptr) {
        return source()(serverId, controllerText, sessionId);
    }
    const std::string path = "/servers/" + serverId + "/controller/" + controllerText + "/arrayhelper";
    // The controller as the request core reads it for that path.
    const ControllerId controller = inProcessController(serverId, read, sessionId);
    json::Object failure;
    ArrayHelperAnswer answer{http::HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST, nullptr};
    try {
        support::Reply reply(failure);
        const ArrayScanTarget target{serverId, controller, sessionId,
                                     utils::Preferences::get_instance()->get_uri_prefix() + path};
        if (ArrayHelperCache::Document document = scanArrays(target, reply)) {
            answer.status = http::HTTPCommand::HTTP_SUCCESS_OK;
            answer.document = std::move(document);
            return answer;
        }
        answer.status = reply.status();
    } catch (...) {
        // What escapes the scan is answered as the request core answers it.
        support::answerEscaped(failure, answer.status, std::current_exception(), "GET " + path);
    }
    answer.document = std::make_shared<const json::Object>(std::move(failure));
    return answer;
}

} // namespace

void setArrayHelperSource(ArrayHelperSource stand)
{
    source() = stand;
}

ArrayHelperAnswer arrayHelperAnswer(const std::string& serverId, const std::string& controllerText,
                                    const std::string& sessionId)
{
    return scanAnswer(serverId, ControllerId(controllerText), sessionId);
}

json::Object readArrayHelper(const std::string& serverId, const std::string& controllerText,
                             const std::string& sessionId)
{
    return *arrayHelperAnswer(serverId, controllerText, sessionId).document;
}

// Server id, controller text and session: every caller passes its request's own.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::shared_ptr<const json::Object> currentArrayHelper(const std::string& serverId,
                                                       const std::string& controllerText,
                                                       const std::string& sessionId)
{
    // Where the scan would answer from its store, the store answers; every
    // other case (a path value the scan refuses, no repository or one
    // without update counters, a changed configuration) is the scan's own
    // to answer. The text is read once, for the store and the scan.
    const ControllerId controller(controllerText);
    const _COMMAND_HELPER_INFO* table = support::commandTable();
    if (!serverId.empty() && controller.inRange() && table != nullptr &&
        table->getOpCodeUpdateCounter != nullptr) {
        if (ArrayHelperCache::Document stored =
                ArrayHelperCache::instance().findCurrent(*table, controller.id(), serverId, sessionId)) {
            return stored;
        }
    }
    return scanAnswer(serverId, controller, sessionId).document;
}

json::Array driveGroupsOf(const json::Object& scan)
{
    return support::arrayAt(scan, "driveGroup");
}

// The name and its width in bits: one group's.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool findByName(const json::Array& groups, std::uint64_t name, unsigned bits, json::Object& entry)
{
    const std::uint64_t mask = bits >= 64 ? std::numeric_limits<std::uint64_t>::max() : (1ull << bits) - 1;
    if (name > mask) {
        return false;
    }
    for (const json::UnknownElement& group : groups) {
        const double number = support::numberAt(group, "name");
        if (!std::isfinite(number) || number < 0 || number >= 18446744073709551616.0) {
            continue;
        }
        if (static_cast<std::uint64_t>(number) == name && group.Is<json::Object>()) {
            entry = group.CastTo<json::Object>();
            return true;
        }
    }
    return false;
}

} // namespace model
} // namespace plugins
