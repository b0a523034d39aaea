// The checks of an advanced virtual-drive creation request before the
// controller is asked anything.
#include "plugins/virtualdrivecreate/CreationRequestChecks.h"

#include "plugins/model/NewConfiguration.h"
#include "plugins/support/MemberReads.h"

#include <vector>

namespace plugins {
namespace virtualdrivecreate {

namespace {

const json::UnknownElement* firstNewGroup(const json::Array& parameters)
{
    for (const json::UnknownElement& element : parameters) {
        if (namesNewDriveGroup(element)) {
            return &element;
        }
    }
    return nullptr;
}

} // namespace

bool namesNewDriveGroup(const json::UnknownElement& element)
{
    const json::UnknownElement* group = json::find<json::UnknownElement>(element, "driveGroup");
    // An absent member, one of another kind and an empty object all count as naming no group. The
    // kind is tested before the cast relies on it.
    return group != nullptr && group->Is<json::Object>() && !group->CastTo<json::Object>().Empty();
}

model::CreationKeys creationKeys()
{
    model::CreationKeys keys;
    keys.group = "driveGroup";
    keys.virtualDrives = "virtualDrives";
    keys.spares = "spares";
    return keys;
}

// The order of the tests decides when a request fits several kinds: simple first, then a cache
// drive anywhere, then the first element that names a free space or a new group.
CreationKind classifyCreation(const json::Object& request)
{
    const json::UnknownElement root(request);
    if (support::textAt(root, "type") == "SIMPLE") {
        return CreationKind::Simple;
    }
    const json::Array* list = json::find<json::Array>(request, "parameters");
    if (list == nullptr) {
        return CreationKind::NoParameters;
    }
    const json::Array& parameters = *list;
    // The whole list is searched before any element is judged, so a cache drive in the second
    // element outweighs a free space named in the first.
    for (const json::UnknownElement& element : parameters) {
        for (const json::UnknownElement& drive : support::arrayAt(element, "virtualDrives")) {
            if (support::textAt(drive, "type") == "TORVANE2") {
                return CreationKind::SsdCache;
            }
        }
    }
    // An element naming neither is passed over but still counts in the size: an empty element
    // followed by a new group gives SeveralNewGroups.
    for (const json::UnknownElement& element : parameters) {
        if (!support::textAt(element, "uponFreeSpace").empty()) {
            return CreationKind::FreeSpace;
        }
        if (namesNewDriveGroup(element)) {
            // Every element of a longer list is then a new drive group.
            return parameters.Size() > 1 ? CreationKind::SeveralNewGroups : CreationKind::NewDriveGroup;
        }
    }
    return CreationKind::Nothing;
}

// Only the first new group is looked at; the others of a longer list need
// checkNewDriveGroupElement for each.
std::string checkNewDriveGroup(const json::Object& request)
{
    const json::UnknownElement* element = firstNewGroup(support::arrayAt(request, "parameters"));
    if (element == nullptr) {
        return "Error. No drive group named";
    }
    return checkNewDriveGroupElement(*element);
}

std::string checkNewDriveGroupElement(const json::UnknownElement& element)
{
    const json::UnknownElement* const group = &element;
    const json::Array drives = support::arrayAt(*group, "driveGroup", "physicalDevices");
    const json::Array spans = support::arrayAt(*group, "driveGroup", "spanDrives");
    // This also guards the code below, which divides by the number of spans and reads spans[0].
    if (drives.Empty() || spans.Empty()) {
        return "Error. No drives or no spans given";
    }
    if (spans.Size() > model::NewConfiguration::kMaxSpans) {
        return "Error. A drive group has 1 to 8 spans";
    }
    if (drives.Size() < spans.Size()) {
        return "Error. Fewer drives than spans";
    }
    double total = 0;
    for (const json::UnknownElement& span : spans) {
        if (!span.Is<json::Number>()) {
            return "Error. A span's drive count is no number";
        }
        const double count = span.CastTo<json::Number>().Value();
        // spans[0] can be cast here because the first round has already found it to be a number.
        if (count != spans[0].CastTo<json::Number>().Value()) {
            return "Error. Spans of different drive counts";
        }
        total += count;
    }
    // 7 drives with spans of 4 and 4 stop here, as 8 is above 7.
    if (total > static_cast<double>(drives.Size())) {
        return "Error. More span drives than drives listed";
    }
    if (drives.Size() / spans.Size() > model::NewConfiguration::kMaxDrivesPerArray) {
        return "Error. A span has 1 to 32 drives";
    }
    // The records give every span the drives listed divided by the spans.
    const std::size_t drivesPerSpan = drives.Size() / spans.Size();
    // 8 drives with spans of 3 and 3 pass the total but fail here, since 8 / 2 is 4; spans of 4
    // and 4 pass. A fractional count such as 2.5 never equals the whole quotient, so it is refused
    // as well.
    if (spans[0].CastTo<json::Number>().Value() != static_cast<double>(drivesPerSpan)) {
        return "Error. The spans do not take the drives listed";
    }
    return std::string();
}

} // namespace virtualdrivecreate
} // namespace plugins
