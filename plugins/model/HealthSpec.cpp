/*
 * Reads the health-spec file into a JSON object and takes from it the parts of an issue. Parsing
 * reports failure by its result, while the readers of a single condition throw, so callers that
 * cannot accept an exception ask conditionComplete first. The usual path is placeholderCount,
 * fillDescription, recommendationText and actionNames on the same key, whose results issueObject
 * then assembles.
 */
#include "plugins/model/HealthSpec.h"

#include "common/JsonConstants.h"
#include "utils/FileBounds.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"
#include "json/Find.h"
#include "json/Reader.h"

#include <sstream>

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

namespace {

// Const access adds no member for an unknown key; a missing or differently typed entry raises
// json::Exception. The result refers into `spec` and lives no longer than it.
const json::Object& condition(const json::Object& spec, const std::string& key)
{
    return spec[key];
}

} // namespace

// The path and the text: the text is the file the path names, read next to the call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
bool parseHealthSpec(const std::string& path, const std::string& text, json::Object& spec)
{
    // The reader throws for a file that is no JSON: the health resources read an empty specification.
    try {
        std::istringstream in(text);
        json::Reader::Read(spec, in);
        return true;
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "health-spec file %1% unreadable: %2%") % path % error.what();
        // Drops whatever the reader may have stored before it threw, so a failed parse never
        // leaves half a specification.
        spec = json::Object();
        return false;
    }
}

bool readHealthSpec(const std::string& path, json::Object& spec)
{
    utils::formatted_log_t(utils::DEBUG, "health spec file name:  %1%") % path;
    std::string text;
    // The parse runs only after a successful read, so a file that cannot be read leaves `spec` as
    // the caller passed it.
    return utils::readRegularText(path, utils::filebounds::SPECIFICATION_FILE_BYTES, text,
                                  "health-spec file") &&
           parseHealthSpec(path, text, spec);
}

bool conditionComplete(const json::Object& spec, const std::string& key)
{
    // All three members are tested by type as well as presence, because the readers convert them
    // without a check of their own. "actions" is left out since actionNames accepts its absence.
    return json::find<json::String>(spec, key, JC::DESC) != nullptr &&
           json::find<json::Array>(spec, key, JC::PARAMS) != nullptr &&
           json::find<json::String>(spec, key, JC::RECOMMENDATION) != nullptr;
}

std::size_t placeholderCount(const json::Object& spec, const std::string& key)
{
    const json::Array& params = condition(spec, key)[JC::PARAMS];
    return params.Size();
}

// With count 2, "Drive {0} of {1}" and the parameters "5" and "2" become "Drive 5 of 2". A
// placeholder numbered `count` or higher stays in the text.
std::string fillDescription(const json::Object& spec, const std::string& key, json::Array& parameters,
                            std::size_t count)
{
    const json::String& description = condition(spec, key)[JC::DESC];
    std::string text = description.Value();
    for (std::size_t i = 0; i < count; ++i) {
        // This access is needed even when the placeholder is absent from the text: it is what
        // brings `parameters` up to `count` elements.
        json::String& value = parameters[i]; // converting: grows the array, non-texts become ""
        const std::string placeholder = "{" + std::to_string(i) + "}";
        const std::size_t at = text.find(placeholder);
        // A description may leave out a placeholder that "params" counts; its value is then not
        // shown.
        if (at != std::string::npos) {
            text.replace(at, placeholder.size(), value.Value());
        }
    }
    return text;
}

std::string recommendationText(const json::Object& spec, const std::string& key)
{
    const json::String& text = condition(spec, key)[JC::RECOMMENDATION];
    return text.Value();
}

std::vector<std::string> actionNames(const json::Object& spec, const std::string& key)
{
    std::vector<std::string> names;
    const json::Object& entry = condition(spec, key);
    const auto actions = entry.Find(JC::ACTIONS);
    // Actions are optional: a missing member or one that is no array gives an empty list instead
    // of an exception. The condition itself must still exist.
    if (actions == entry.end() || !actions->element.Is<json::Array>()) {
        return names;
    }
    for (const json::UnknownElement& name : actions->element.CastTo<json::Array>()) {
        // A non-text element keeps its place as an empty name, so the positions match those in the
        // file.
        names.push_back(name.Is<json::String>() ? name.CastTo<json::String>().Value() : std::string());
    }
    return names;
}

// The description and the message of one issue, from the same specification entry.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Object issueObject(const std::vector<AffectedElement>& affected, const std::string& description,
                         const std::string& message, const json::Array& operations)
{
    // With no affected elements the member is still written, as an empty array.
    json::Array elements;
    for (const AffectedElement& element : affected) {
        json::Object entry;
        entry[JC::URI] = json::String(element.first);
        entry[JC::TYPE] = json::String(element.second);
        elements.Insert(entry);
    }
    json::Object recommendation;
    recommendation[JC::MESSAGE] = json::String(message);
    recommendation[JC::OPERATIONS] = operations;
    json::Object issue;
    issue[JC::AFFECTED_ELEMENTS] = elements;
    issue[JC::DESC] = json::String(description);
    issue[JC::RECOMMENDATION] = recommendation;
    return issue;
}

} // namespace model
} // namespace plugins
