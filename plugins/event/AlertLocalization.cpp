#include "plugins/event/AlertLocalization.h"

#include "common/JsonConstants.h"
#include "plugins/support/MemberReads.h"
#include "utils/FileBounds.h"
#include "utils/KeyValueParser.h"
#include "utils/Logger.h"
#include "utils/ParsedFileCache.h"
#include "utils/Preferences.h"
#include "utils/RegularFile.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <cmath>
#include <limits>
#include <sstream>
#include <utility>

namespace plugins {

using constants::JsonConstants;

namespace {

// A number inside int's range (both ends left out), truncated toward zero;
// 0 for no number (a member missing or of another type).
int truncatedInt(const json::Number* number)
{
    if (number == nullptr) {
        return 0;
    }
    const double value = number->Value();
    if (!(value > std::numeric_limits<int>::min() && value < std::numeric_limits<int>::max())) {
        return 0;
    }
    return static_cast<int>(std::trunc(value));
}

// The "alertSpec" member of the alert-spec file's text; nullptr when the
// text is empty or no JSON, which loadAlertSpec handles as it reads the file.
std::shared_ptr<const json::Object> parsedAlertSpec(const std::string&, const std::string& text)
{
    if (text.empty()) {
        return nullptr;
    }
    json::Object document;
    // The reader throws for a text that is no JSON.
    try {
        std::istringstream input(text);
        json::Reader::Read(document, input);
    } catch (const std::exception&) {
        return nullptr;
    }
    return std::make_shared<const json::Object>(support::objectAt(document, "alertSpec"));
}

utils::ParsedFileCache<json::Object>& alertSpecs()
{
    static utils::ParsedFileCache<json::Object> specs(parsedAlertSpec,
                                                      utils::filebounds::SPECIFICATION_FILE_BYTES);
    return specs;
}

utils::ParsedFileCache<utils::KeyValueParser>& parameterTables()
{
    static utils::ParsedFileCache<utils::KeyValueParser> tables(
        [](const std::string& path, const std::string& text) {
            return std::make_shared<const utils::KeyValueParser>(
                path, utils::KeyValueParser::getDefaultKeyValueSeperator(), text);
        },
        utils::filebounds::KEY_VALUE_FILE_BYTES);
    return tables;
}

const std::shared_ptr<const json::Object>& emptySpec()
{
    static const std::shared_ptr<const json::Object> empty = std::make_shared<const json::Object>();
    return empty;
}

// The object without its member `name`.
json::Object without(const json::Object& object, const char* name)
{
    json::Object kept;
    for (const json::Object::Member& member : object) {
        if (member.name != name) {
            kept.Insert(member);
        }
    }
    return kept;
}

} // namespace

AlertLocalization::AlertLocalization() : m_alertSpec(emptySpec())
{
    LOG_FUNCTION_ENTRY();
}

AlertLocalization::~AlertLocalization()
{
    LOG_FUNCTION_ENTRY();
}

model::AlertArgumentFormatter AlertLocalization::formatter() const
{
    return model::AlertArgumentFormatter(m_parameterTable.get(), model::AlertArgumentPolicy::localization());
}

void AlertLocalization::getEventArgsLocFormat(int argType, const json::Array& parameters,
                                              json::Array& texts) const
{
    formatter().getEventArgsLocFormat(argType, parameters, texts);
}

void AlertLocalization::loadAlertSpec(const std::string& locale)
{
    LOG_FUNCTION_ENTRY();
    const std::string file = utils::Preferences::get_instance()->get_alert_spec_file(locale);
    utils::formatted_log_t(utils::DEBUG, "Alert spec file name:  %1%") % file;
    if (std::shared_ptr<const json::Object> spec = alertSpecs().current(file)) {
        m_alertSpec = std::move(spec);
        return;
    }
    // Missing, empty or no JSON: a missing or empty alert-spec file leaves the
    // alert texts as they were, a broken one gives what was read before the fault.
    std::string text;
    if (!utils::readRegularText(file, utils::filebounds::SPECIFICATION_FILE_BYTES, text, "alert spec file") ||
        text.empty()) {
        return;
    }
    std::istringstream input(text);
    json::Object document;
    // The reader throws for a file that is no JSON.
    try {
        json::Reader::Read(document, input);
    } catch (const std::exception&) {
        utils::formatted_log_t(utils::CRITICAL, "Problem in loading alert specification - AlertLocalization");
    }
    m_alertSpec = std::make_shared<const json::Object>(support::objectAt(document, "alertSpec"));
}

void AlertLocalization::loadAlertParamLoc(const std::string& locale)
{
    LOG_FUNCTION_ENTRY();
    const std::string file = utils::Preferences::get_instance()->get_alert_param_loc(locale);
    utils::formatted_log_t(utils::DEBUG, "alert param file name:  %1%") % file;
    std::shared_ptr<const utils::KeyValueParser> table = parameterTables().current(file);
    if (table == nullptr) {
        // Missing or unreadable: the parser warns of it and stays empty.
        table = std::make_shared<const utils::KeyValueParser>(
            file, utils::KeyValueParser::getDefaultKeyValueSeperator());
    }
    m_parameterTable = std::move(table);
}

void AlertLocalization::localizeEvents(const std::string& locale, std::vector<json::Object>& events)
{
    LOG_FUNCTION_ENTRY();
    // An empty answer has nothing to localize: the files are not read (a
    // stop that wakes hundreds of waiting polls answers each of them so).
    if (events.empty()) {
        return;
    }
    // 1.
    loadAlertSpec(locale);
    loadAlertParamLoc(locale);
    // 2. A failure leaves its event as it was.
    for (json::Object& queued : events) {
        // A member of another kind than the event's form throws json::Exception: that event stays as it was,
        // the others are localized.
        try {
            const json::Object& event = static_cast<const json::Object&>(queued)[JsonConstants::VORN_EVENT];
            const json::Object& properties = event[JsonConstants::PROPERTIES];
            // 3.
            json::Object copy = without(properties, JsonConstants::MESSAGE);
            // 4.
            const int controllerId =
                truncatedInt(json::find<json::Number>(properties, JsonConstants::CONTROLLER_ID));
            const int typeId = truncatedInt(json::find<json::Number>(properties, JsonConstants::TYPE_ID));
            const int argType = truncatedInt(json::find<json::Number>(properties, JsonConstants::ARG_TYPE));
            const json::Array parameters = support::arrayAt(properties, JsonConstants::PARAMETERS);
            // 5.
            json::Array texts;
            const std::string message =
                createGenericAlertString(controllerId, typeId, argType, parameters, texts);
            // 6.
            copy[JsonConstants::MESSAGE] = json::String(message);
            // 7.
            copy = without(copy, JsonConstants::PARAMETERS);
            json::Array localized;
            localized.Insert(json::String(std::to_string(controllerId)));
            for (const json::UnknownElement& text : static_cast<const json::Array&>(texts)) {
                localized.Insert(json::String(static_cast<const json::String&>(text).Value()));
            }
            copy[JsonConstants::PARAMETERS] = localized;
            // 8.
            json::Object& target = queued[JsonConstants::VORN_EVENT];
            target[JsonConstants::PROPERTIES] = copy;
        } catch (const std::exception&) {
            continue;
        }
    }
}

// Controller, type and argument kind: read side by side from one event's properties, as ints, so that
// a number the event carries is written back as it came (no id kind holds a negative one).
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
std::string AlertLocalization::createGenericAlertString(int controllerId, int typeId, int argType,
                                                        const json::Array& parameters, json::Array& texts)
{
    LOG_FUNCTION_ENTRY();
    // 2.-3.
    const json::Object entry = support::objectAt(*m_alertSpec, std::to_string(typeId));
    // 4.
    const std::string controller = std::to_string(controllerId);
    // 6.
    json::Array values;
    auto appendUpperCased = [&values, &texts] {
        for (const json::UnknownElement& value : static_cast<const json::Array&>(values)) {
            std::string upper = static_cast<const json::String&>(value).Value();
            utils::StringHelper::to_upper(upper);
            texts.Insert(json::String(upper));
        }
    };
    // A parameter of another kind than its format reads throws json::Exception.
    try {
        getEventArgsLocFormat(argType, parameters, values);
    } catch (const std::exception&) {
        // The texts made before the failure stay; the alert keeps its head.
        utils::formatted_log_t(utils::CRITICAL,
                               "\nException during createGenericAlertString of an event: %1%") %
            typeId;
        appendUpperCased();
        return model::AlertArgumentFormatter::alertHead(entry, controller);
    }
    appendUpperCased();
    // 5, 7. Labels and values alternate by position.
    std::string alert = model::AlertArgumentFormatter::alertMessage(entry, controller, values);
    // 8.
    utils::formatted_log_t(utils::DEBUG, "\n#### Generic message %1%") % alert;
    return alert;
}

} // namespace plugins
