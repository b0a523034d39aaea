/*
 * Expands a simple creation request into an advanced one and passes the outcome back through the
 * reply. The controller's configuration service is read first, since it supplies the drives of the
 * chosen disk group, the RAID level entry, the default settings and the target ids. From these the
 * builder takes out an optional shared spare, then deals the remaining drives out in list order,
 * one drive group per virtual drive. The finished request goes to the creation step only after the
 * builder has reported no shortage. Nothing is kept between calls: data moves through parameters
 * and locals alone.
 */
#include "plugins/virtualdrivecreate/SimpleCreationRequest.h"

#include "plugins/model/CreationFailures.h"
#include "plugins/support/MemberReads.h"
#include "plugins/support/Reply.h"

#include "utils/Logger.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace plugins {
namespace virtualdrivecreate {

namespace {

using HTTP = http::HTTPCommand;
using support::arrayAt;
using support::numberAt;
using support::textAt;

const char* const NAME_PREFIX = "VD_NAME";
const char* const DEDICATED_SPARE = "DEDICATED-HOT-SPARE";

// The integer part of a number, 0 for what is none, clamped to 64 bits.
std::int64_t truncated(double value)
{
    // NaN and the infinities are sorted out first because converting them to an integer is
    // undefined in C++.
    if (!std::isfinite(value)) {
        return 0;
    }
    // Just below 2^63 (about 9.223e18), so the limit itself still fits a signed 64-bit integer and
    // both clamped casts stay defined.
    const double limit = 9.2e18;
    if (value >= limit) {
        return static_cast<std::int64_t>(limit);
    }
    if (value <= -limit) {
        return -static_cast<std::int64_t>(limit);
    }
    return static_cast<std::int64_t>(value);
}

// "value" "properties" of the configuration service; null when it has none.
const json::Object* serviceProperties(const json::Object& service)
{
    return json::find<json::Object>(service, "value", "properties");
}

// The array `name` of the service's properties; null when there is none.
const json::Array* serviceList(const json::Object& service, const char* name)
{
    const json::Object* properties = serviceProperties(service);
    return properties == nullptr ? nullptr : json::find<json::Array>(*properties, name);
}

// Truncated toward zero, its low 8 bits (two's complement for a negative number).
std::uint8_t lowByte(double value)
{
    // The step through an unsigned 64-bit value gives negative numbers their two's complement
    // bits: 2.9 becomes 2, 258 (0x102) becomes 2, and -1 becomes 255.
    return static_cast<std::uint8_t>(static_cast<std::uint64_t>(truncated(value)) & 0xFF);
}

// One element of an entry's "spares" list. The advanced request refers to drives by URI, so the
// drive's other properties are not carried over.
json::Object spareEntry(const std::string& uri)
{
    json::Object spare;
    spare["physicalDevice"] = json::String(uri);
    spare["spareType"] = json::String(DEDICATED_SPARE);
    return spare;
}

} // namespace

std::uint8_t lowByteOf(const json::UnknownElement& element)
{
    return lowByte(numberAt(element));
}

// The result is a copy, so it stays usable independently of `service`. A missing "value",
// "properties" or "settings" and an empty list all end in the same false.
bool getConfigServiceSettings(json::Object& settings, const json::Object& service)
{
    const json::Array* all = serviceList(service, "settings");
    const json::Object* first = all == nullptr ? nullptr : json::find<json::Object>(*all, 0);
    if (first == nullptr) {
        return false;
    }
    settings = *first;
    return true;
}

// True says that the list exists, not that the group was found. With an unknown group id the
// simple request's empty `drives` stays empty, and the builder then reports a shortage instead of
// an unreadable answer.
bool getDiskGroupPhysicalDevices(json::Array& drives, std::uint8_t groupId, const json::Object& service)
{
    const json::Array* groups = serviceList(service, "diskGroups");
    if (groups == nullptr) {
        return false;
    }
    for (const json::UnknownElement& group : *groups) {
        const json::UnknownElement* id = json::find<json::UnknownElement>(group, "groupId");
        // An entry without "groupId" is passed over here; it cannot match group 0 by default.
        if (id != nullptr && lowByteOf(*id) == groupId) {
            drives = arrayAt(group, "physicalDevices");
            break;
        }
    }
    return true;
}

bool getRaidLevelEntry(json::Object& entry, std::uint8_t raidId, const json::Object& service)
{
    // Cleared before the lookup, so a caller's earlier entry does not survive a missing list or an
    // unknown id.
    entry = json::Object();
    const json::Array* levels = serviceList(service, "raidLevels");
    if (levels == nullptr) {
        return false;
    }
    for (const json::UnknownElement& level : *levels) {
        // Null for a list element that is no object; such an element is skipped and the search
        // goes on.
        const json::Object* object = json::find<json::Object>(level);
        const json::UnknownElement* id = object == nullptr ? nullptr : support::memberOf(*object, "raidId");
        if (id != nullptr && lowByteOf(*id) == raidId) {
            entry = *object;
            break;
        }
    }
    return true;
}

double getLargestCoercedPhysicalDevice(const json::Array& drives, std::size_t& position)
{
    double largest = 0;
    for (std::size_t i = 0; i < drives.Size(); ++i) {
        const double blocks = numberAt(drives[i], "properties", "size", "coerced", "512blocks");
        // The strict comparison keeps the first of equal drives: sizes 100, 300, 300 give position
        // 1. It also leaves `position` alone when every size reads as 0.
        if (blocks > largest) {
            largest = blocks;
            position = i;
        }
    }
    return largest;
}

// None leaves the switch for the shared empty return; the simple request asks for a text only once
// None is ruled out.
const char* shortageText(DriveShortage shortage)
{
    switch (shortage) {
    case DriveShortage::NoSpareDrive:
        return "insufficent Drives for creating Spares";
    case DriveShortage::TooFewDrives:
        return "insufficient Drives for the operation";
    case DriveShortage::None:
        break;
    }
    return "";
}

// The level entry and the settings: two members of the one request body, named at the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
DriveShortage buildSimpleConfigRequest(const json::Object& raidLevelEntry, const json::Object& settings,
                                       json::Array drives, std::uint8_t virtualDriveCount,
                                       std::uint8_t drivesPerGroup, const json::Object& size,
                                       const json::Array& targetIds, json::Object& request, bool createSpare)
{
    LOG_FUNCTION_ENTRY();
    // Success with `request` untouched, so it does not even hold "parameters"; the simple request
    // still hands that empty object to the creation step.
    if (virtualDriveCount == 0 || drivesPerGroup == 0) {
        return DriveShortage::None;
    }
    const json::UnknownElement entryElement(raidLevelEntry);
    const json::UnknownElement settingsElement(settings);
    const std::string raidLevel = textAt(entryElement, "raidLevel");
    const std::string encryption = textAt(settingsElement, "encryption", "default");
    const std::string diskCachePolicy = textAt(settingsElement, "diskCachePolicy", "default");
    // Each group has a single span holding all its drives: 4 drives per group give "spanDrives":
    // [4].
    json::Array spans;
    spans.Insert(json::Number(drivesPerGroup));
    utils::formatted_log_t(utils::DEBUG, "spanDrives: %1% \n") % unsigned(drivesPerGroup);

    // A working copy, so that taking the spare out does not shift the positions in `drives`.
    std::vector<json::UnknownElement> left(drives.begin(), drives.end());
    // Refers to the array stored inside `request`, so every later write through `entries` lands in
    // the request itself. All elements are inserted up front because the spare step and the group
    // step both index them.
    json::Array& entries = request["parameters"] = json::Array();
    for (std::size_t i = 0; i < virtualDriveCount; ++i) {
        entries.Insert(json::Object());
    }

    if (createSpare) {
        if (left.empty()) {
            return DriveShortage::NoSpareDrive;
        }
        // Stays 0 when no drive reports a size above 0, which makes the first drive the spare.
        std::size_t position = 0;
        getLargestCoercedPhysicalDevice(drives, position);
        // `position` was found in `drives` but is valid in `left` too, as both still hold the same
        // drives in the same order.
        const std::string spare = textAt(left[position], "self", "uri");
        // The spare has to leave before the groups are filled: createNewDriveGroups refuses a
        // spare that is also a member of a new group.
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(position));
        // The same URI is repeated in every entry; for several elements createNewDriveGroups
        // merges the repeats into one record per drive.
        for (std::size_t i = 0; i < virtualDriveCount; ++i) {
            utils::formatted_log_t(utils::DEBUG, "SimpleConfig: Spare : %1% for array  %2% :\n") % spare % i;
            json::Array spares;
            spares.Insert(spareEntry(spare));
            entries[i]["spares"] = spares;
        }
    }

    // Index of the first drive not yet given to a group; it runs on across groups, so no position
    // of `left` is used twice.
    std::size_t next = 0;
    for (std::size_t i = 0; i < virtualDriveCount; ++i) {
        // The unsigned subtraction cannot wrap, because `next` advances only after this check has
        // passed. Example: 5 drives, a spare and 2 per group leave 4, so groups 0 and 1 are
        // filled, and a third finds 4 - 4 = 0 and is refused with the first two already written to
        // `request`.
        if (left.size() - next < drivesPerGroup) {
            return DriveShortage::TooFewDrives;
        }
        utils::formatted_log_t(utils::DEBUG, "settting dg info for : %1%  :\n") % i;
        json::Object& group = entries[i]["driveGroup"] = json::Object();
        group["raidLevel"] = json::String(raidLevel);
        group["encryption"] = json::String(encryption);
        group["spanDrives"] = spans;
        group["diskCachePolicy"] = json::String(diskCachePolicy);
        json::Array& members = group["physicalDevices"] = json::Array();
        for (std::size_t k = 0; k < drivesPerGroup; ++k, ++next) {
            const std::string uri = textAt(left[next], "self", "uri");
            utils::formatted_log_t(utils::DEBUG, "SimpleConfig: PD : %1% for array  %2% :\n") % uri % i;
            members.Insert(json::String(uri));
        }

        json::Object virtualDrive;
        // Passed on as given; value and unit are not examined here.
        virtualDrive["size"]["storage"] = size;
        // Target ids 3 and 7 with three virtual drives give VD_NAME3, VD_NAME7 and VD_NAME0. The
        // integer conversion keeps decimals out of the name, which std::to_string would add for a
        // double.
        const double targetId = i < targetIds.Size() ? numberAt(targetIds[i]) : 0;
        virtualDrive["name"] = json::String(NAME_PREFIX + std::to_string(truncated(targetId)));
        json::Array virtualDrives;
        virtualDrives.Insert(virtualDrive);
        entries[i]["virtualDrives"] = virtualDrives;
    }
    return DriveShortage::None;
}

http::HTTPCommand::HTTPStatus_ createSimpleVirtualDriveRequest(const SimpleCreationSteps& steps,
                                                               const json::Object& request,
                                                               json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    json::Object service;
    const HTTP::HTTPStatus_ serviceStatus = steps.readService(service);
    utils::formatted_log_t(utils::DEBUG, "Request: %1%") % serviceStatus;
    if (serviceStatus != HTTP::HTTP_SUCCESS_OK) {
        return reply.nestedRequestFailed(serviceStatus);
    }

    // The request's first element and the service's lists it names; an
    // answer without them is unreadable.
    const json::UnknownElement* firstElement = json::find<json::UnknownElement>(request, "parameters", 0);
    if (firstElement == nullptr || json::find<json::Object>(*firstElement) == nullptr) {
        utils::formatted_log_t(utils::ERROR, "Error:  the simple request has no parameters element");
        return reply.creationRequestUnreadable();
    }
    // The request builds from its one element: a second would be left
    // unbuilt while the answer told of success.
    const std::size_t elements = arrayAt(request, "parameters").Size();
    if (elements > 1) {
        return reply.refusedBecause(&support::Reply::invalidInput,
                                    "\"parameters\" takes one element in a simple request; given " +
                                        std::to_string(elements));
    }
    const json::UnknownElement& first = *firstElement;
    json::Object settings;
    json::Array drives;
    json::Object raidLevelEntry;
    // The three reads run in this order and stop at the first list that is missing. An id matching
    // no entry passes, since only an absent list or settings object counts as unreadable.
    if (!getConfigServiceSettings(settings, service) ||
        !getDiskGroupPhysicalDevices(drives, lowByte(numberAt(first, "groupId")), service) ||
        !getRaidLevelEntry(raidLevelEntry, lowByte(numberAt(first, "raidId")), service)) {
        utils::formatted_log_t(utils::ERROR, "Error:  the configuration service answer lacks a list");
        return reply.creationRequestUnreadable();
    }
    // Not null here: getConfigServiceSettings has just succeeded through the same lookup on the
    // same `service`.
    const json::Object& properties = *serviceProperties(service);
    // Unlike the three lists above, this one may be absent: the ids serve only for naming, and
    // without them each name ends in 0.
    const auto ids = properties.Find("availableTargetIds");
    const json::Array targetIds = ids == properties.end() ? json::Array() : arrayAt(ids->element);

    const std::uint8_t drivesPerGroup = lowByte(numberAt(first, "physicalDevicePerDriveGroup"));
    const std::uint8_t virtualDriveCount = lowByte(numberAt(first, "virtualDriveCount"));
    const json::UnknownElement* spareFlag = json::find<json::UnknownElement>(first, "createSpare");
    // Only a JSON boolean true asks for a spare; the number 1 or the text "true" counts as no.
    const bool createSpare =
        spareFlag != nullptr && spareFlag->Is<json::Boolean>() && spareFlag->CastTo<json::Boolean>().Value();
    const json::UnknownElement* sizeElement = json::find<json::UnknownElement>(first, "size");
    // A missing size, or one that is no object, becomes an empty object and goes into the advanced
    // request like that.
    const json::Object size = sizeElement != nullptr && sizeElement->Is<json::Object>()
                                  ? sizeElement->CastTo<json::Object>()
                                  : json::Object();
    utils::formatted_log_t(utils::DEBUG, "vdCount: %1% \npdPerDG %2% \n size %3% \n  ") %
        unsigned(virtualDriveCount) % unsigned(drivesPerGroup) % numberAt(first, "size", "value");

    json::Object advanced;
    const DriveShortage shortage =
        buildSimpleConfigRequest(raidLevelEntry, settings, drives, virtualDriveCount, drivesPerGroup, size,
                                 targetIds, advanced, createSpare);
    // `advanced` may be partly filled at this point, so the return comes before it is written out
    // or sent.
    if (shortage != DriveShortage::None) {
        return model::refuseCreationRequest(reply, shortageText(shortage));
    }
    std::string text;
    json::Writer::Write(advanced, text);
    utils::formatted_log_t(utils::DEBUG, "Request : %1% ") % text;

    utils::formatted_log_t(utils::DEBUG, "inside createvdforloop ");
    // The creation writes its answer into `response`, the same object `reply` was built on, so the
    // final answer is set after this call and not before.
    const HTTP::HTTPStatus_ status = steps.createAdvanced(advanced, response);
    utils::formatted_log_t(utils::DEBUG, "final httpStatus:%1%") % status;
    // Only 201 counts as success; another 2xx status would take the failure path below.
    if (status == HTTP::HTTP_SUCCESS_CREATED) {
        return reply.created();
    }
    utils::formatted_log_t(utils::DEBUG, "going to add the failure");
    return reply.nestedRequestFailed(status);
}

} // namespace virtualdrivecreate
} // namespace plugins
