/*
 * Turns queued events into the answer of a long poll. filterByServer narrows a batch to one
 * server, and writeBatch works on its own copy of a batch in passes: flags and group event first,
 * then the changes by type, then the count and values. The passes write through references into
 * the queued documents, so each sees what the one before it changed, and their order decides the
 * final flags.
 */
#include "plugins/event/EventAnswer.h"

#include "common/JsonConstants.h"
#include "utils/DateTime.h"
#include "json/Elements.h"

#include <boost/algorithm/string/predicate.hpp>

#include <cmath>
#include <limits>

namespace plugins {
namespace events {

using constants::JsonConstants;

namespace {

const int GROUP_EVENT_TYPE = 20001;
const int GROUP_CONTROLLER = 255;

// Inclusive ranges of the update set.
const int UPDATE_SET[][2] = {
    {46, 46},   {48, 49},   {51, 51},   {53, 53},   {56, 56},   {58, 59},   {61, 62},
    {66, 68},   {70, 72},   {74, 75},   {78, 80},   {82, 83},   {85, 86},   {98, 102},
    {104, 107}, {276, 278}, {280, 282}, {293, 295}, {407, 421}, {423, 426}, {428, 429},
    {435, 437}, {439, 439}, {445, 445}, {451, 452}, {519, 519}, {546, 546}, {552, 553},
};

// E."properties" of a queued document, with converting access: a missing
// member is created with the wanted type.
json::Object& propertiesOf(json::Object& queued)
{
    json::Object& event = queued[JsonConstants::VORN_EVENT];
    return event[JsonConstants::PROPERTIES];
}

// E.properties.typeId truncated to an integer.
int typeIdOf(json::Object& queued)
{
    const double value = static_cast<json::Number&>(propertiesOf(queued)[JsonConstants::TYPE_ID]).Value();
    // The test is negated so that NaN, which fails both comparisons, also ends as 0; the cast
    // below would be undefined for it. A value of 46.9 becomes 46.
    if (!(value > std::numeric_limits<int>::min() && value < std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(std::trunc(value));
}

std::string controllerUri(const std::string& uriPrefix, const std::string& serverId)
{
    return uriPrefix + "/servers/" + serverId + "/controllers/" + std::to_string(GROUP_CONTROLLER);
}

} // namespace

Batch filterByServer(const Batch& batch, const std::string& serverId)
{
    if (serverId == "0") {
        return batch;
    }
    Batch kept;
    // Taken by value because propertiesOf needs a document it may change, while the batch is
    // const.
    for (json::Object queued : batch) {
        const std::string system =
            static_cast<json::String&>(propertiesOf(queued)[JsonConstants::SERVER_ID]).Value();
        if (boost::iequals(system, serverId)) {
            kept.push_back(std::move(queued));
        }
    }
    return kept;
}

json::Object groupEvent(const std::string& uriPrefix, const std::string& serverId)
{
    json::Object self;
    self["uri"] =
        json::String(controllerUri(uriPrefix, serverId) + "/events/" + std::to_string(GROUP_EVENT_TYPE));
    self["type"] = json::String("EVENT");
    json::Object properties;
    properties[JsonConstants::CLIENT_PROCESS_REQ] = json::Boolean(true);
    properties[JsonConstants::CONTROLLER_ID] = json::Number(GROUP_CONTROLLER);
    properties[JsonConstants::TYPE_ID] = json::Number(GROUP_EVENT_TYPE);
    properties["type"] = json::String("HELPER");
    properties["dateTime"] = json::String(utils::DateTime::getCurrentDateTime());
    properties["originator"] = json::String("APP");
    properties["affectedElements"] = json::Array();
    json::Object uris;
    uris["controller"] = json::String(controllerUri(uriPrefix, serverId));
    json::Object event;
    event[JsonConstants::SELF] = self;
    event[JsonConstants::PROPERTIES] = properties;
    event[JsonConstants::URIS] = uris;
    json::Object queued;
    queued[JsonConstants::VORN_EVENT] = event;
    return queued;
}

bool inUpdateSet(int typeId)
{
    // Both ends count: 49 matches {48, 49}, while 50 falls between that range and {51, 51} and is
    // not in the set.
    for (const auto& range : UPDATE_SET) {
        if (typeId >= range[0] && typeId <= range[1]) {
            return true;
        }
    }
    return false;
}

void writeBatch(Batch batch, int largeBatch, const std::string& uriPrefix, const std::string& serverId,
                json::Object& response)
{
    // 5. The large batch.
    if (static_cast<long long>(batch.size()) >= largeBatch) {
        for (json::Object& queued : batch) {
            propertiesOf(queued)[JsonConstants::CLIENT_PROCESS_REQ] = json::Boolean(false);
        }
        // With a largeBatch of 0 or less even an empty batch comes here, so back() needs the empty
        // test; such a batch then gets the group event as its only entry.
        const bool lastDuringBoot =
            !batch.empty() &&
            static_cast<json::Boolean&>(propertiesOf(batch.back())[JsonConstants::IS_DURING_BOOT]).Value();
        if (!lastDuringBoot) {
            // Added after the loop that clears the flags, so the group event keeps its true. It is
            // counted too: 500 events are answered as 501.
            batch.push_back(groupEvent(uriPrefix, serverId));
        }
    }
    // 6. The update set; 7. controller events lose "argType".
    for (json::Object& queued : batch) {
        const int type = typeIdOf(queued);
        json::Object& properties = propertiesOf(queued);
        // Must follow the large-batch step, which cleared the flags: there an event of type 46
        // ends true again, while one of type 47 stays false.
        if (inUpdateSet(type)) {
            properties[JsonConstants::CLIENT_PROCESS_REQ] = json::Boolean(true);
        }
        // The group event's own 20001 is not below the limit. A type that typeIdOf reads as 0 is,
        // and loses the member too.
        if (type < GROUP_EVENT_TYPE) {
            if (properties.Find(JsonConstants::ARG_TYPE) != properties.end()) {
                // The copy is assigned only after the loop, so the object is not changed while it
                // is being iterated.
                json::Object kept;
                for (const json::Object::Member& member : properties) {
                    if (member.name != JsonConstants::ARG_TYPE) {
                        kept.Insert(member);
                    }
                }
                properties = kept;
            }
        }
    }
    // 8.-9.
    response[JsonConstants::EVENT_COUNT] = json::Number(static_cast<double>(batch.size()));
    json::Array values;
    for (json::Object& queued : batch) {
        json::Object& event = queued[JsonConstants::VORN_EVENT];
        json::Object value;
        value[JsonConstants::SELF] = event[JsonConstants::SELF];
        value[JsonConstants::PROPERTIES] = event[JsonConstants::PROPERTIES];
        value[JsonConstants::URIS] = event[JsonConstants::URIS];
        values.Insert(value);
    }
    response[JsonConstants::VALUE_S] = values;
}

} // namespace events
} // namespace plugins
