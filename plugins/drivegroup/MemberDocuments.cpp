#include "plugins/drivegroup/MemberDocuments.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace drivegroup {

namespace {

using JC = constants::JsonConstants;

bool has(const json::Object& object, const std::string& name)
{
    return object.Find(name) != object.end();
}

// The text of a string member; empty for a missing or non-text member.
std::string textOf(const json::Object& object, const std::string& name)
{
    if (!has(object, name)) {
        return std::string();
    }
    try {
        return static_cast<const json::String&>(object[name]).Value();
    } catch (const json::Exception&) {
        return std::string();
    }
}

} // namespace

json::Object driveMember(const json::Object& properties, json::Object links, const std::string& listUri,
                         const std::string& controllerUri, const std::string& deviceText)
{
    if (has(links, JC::DRIVE_GROUP)) {
        links[JC::DRIVE_GROUP] = json::String(controllerUri + "/drivegroup");
    }
    if (has(links, "spare")) {
        links["spare"] = json::String(controllerUri + "/spare/" + deviceText);
    }
    json::Object self;
    self[JC::URI] = json::String(listUri);
    self[JC::TYPE] = json::String(JC::TYPE_PHYSICALDEVICE);
    json::Object member;
    member[JC::SELF] = self;
    member[JC::PROPERTIES] = properties;
    member[JC::URI] = links;
    return member;
}

void adaptVirtualDriveMember(json::Object& drive, const std::string& listPath)
{
    json::Object& self = drive[JC::SELF];
    const std::string oldSelf = textOf(self, JC::URI);
    const json::Object& properties = drive[JC::PROPERTIES];
    const std::string targetText = textOf(properties, JC::DISPLAY_ID);
    self[JC::URI] = json::String(listPath + "/" + targetText);
    if (!has(drive, JC::URIS)) {
        return;
    }
    // The element's own links ("<self>/controllers", ...) move under the list.
    json::Object& links = drive[JC::URIS];
    for (auto it = links.begin(); it != links.end(); ++it) {
        const std::string link = textOf(links, it->name);
        if (!oldSelf.empty() && link.compare(0, oldSelf.size() + 1, oldSelf + "/") == 0) {
            it->element = json::String(listPath + link.substr(oldSelf.size()));
        }
    }
}

} // namespace drivegroup
} // namespace plugins
