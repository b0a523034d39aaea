// What the issues of a virtual drive's health name besides the drive: its
// member drives that are not OPTIMAL.
#include "plugins/health/HealthStatusPluginNew.h"

#include "plugins/support/ChildRequest.h"

#include "common/JsonConstants.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"

namespace plugins {

using JC = constants::JsonConstants;

namespace {

// The text of a member path of a document; empty when any step is missing
// or no text.
std::string textAt(const json::UnknownElement& element, std::initializer_list<const char*> path)
{
    // The walk moves a pointer through the element and copies nothing until the final text, so the
    // element must outlive the call.
    const json::UnknownElement* at = &element;
    for (const char* name : path) {
        if (!at->Is<json::Object>()) {
            return std::string();
        }
        const json::Object& object = at->CastTo<json::Object>();
        const auto member = object.Find(name);
        if (member == object.end()) {
            return std::string();
        }
        at = &member->element;
    }
    // A missing step, a member that is no text and an empty text all give the same empty string,
    // so callers cannot tell them apart.
    return at->Is<json::String>() ? at->CastTo<json::String>().Value() : std::string();
}

std::string controllerPath(const std::string& serverId, const std::string& controllerText)
{
    return support::childPath({"servers", serverId, "controllers", controllerText});
}

} // namespace

// Drives are appended to what the vector already holds, and stateText is left as it came in when
// no drive is listed. A failed child request throws instead of returning.
void HealthStatusPluginNew::getAffectedPdsUriList(const Request& r, const std::string& drivePart,
                                                  std::string& stateText,
                                                  std::vector<model::AffectedElement>& drives) const
{
    LOG_FUNCTION_ENTRY();
    const std::string path =
        controllerPath(r.serverId, r.controllerText) + "/virtualDrives/" + drivePart + "/physicalDevices";
    json::Object answer;
    if (support::getChild(*this, path, json::Object(), answer) != http::HTTPCommand::HTTP_SUCCESS_OK) {
        json::UnknownElement whole(answer);
        std::string message;
        // The order matters: the member is known to exist before it is indexed, to be an array
        // before the cast, and to have an element before [0] is read.
        if (answer.Find(JC::STATUS) != answer.end() && whole[JC::STATUS].Is<json::Array>() &&
            whole[JC::STATUS].CastTo<json::Array>().Size() != 0) {
            message = textAt(whole[JC::STATUS].CastTo<json::Array>()[0], {JC::MESSAGE});
        }
        // The message stays empty when the failed answer carries no status text; the exception is
        // thrown all the same.
        throw utils::PluginException(__FILE__, __LINE__, message, 1);
    }
    const auto values = answer.Find(JC::VALUE_S);
    if (values == answer.end() || !values->element.Is<json::Array>()) {
        return;
    }
    for (const json::UnknownElement& drive : values->element.CastTo<json::Array>()) {
        if (!drive.Is<json::Object>()) {
            continue; // a null element
        }
        // A drive whose health state is missing reads as empty text, which does not match, so it
        // is listed as affected too.
        if (textAt(drive, {JC::PROPERTIES, JC::HEALTH, JC::STATE}) == JC::HEALTH_OPTIMAL) {
            continue;
        }
        drives.emplace_back(textAt(drive, {JC::SELF, JC::URI}), textAt(drive, {JC::SELF, JC::TYPE}));
        // Each listed drive overwrites this, so with several the state of the last one remains,
        // even if that is empty.
        stateText = textAt(drive, {JC::PROPERTIES, JC::STATE});
    }
}

} // namespace plugins
