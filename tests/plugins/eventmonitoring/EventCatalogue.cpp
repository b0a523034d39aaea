/*
 * Turns a tab-separated table of controller events into Event records and renders them as the
 * texts of three configuration files. read does all the checking and throws on the first bad line,
 * so the three writers take their events as given. Each writer returns a string in the order of
 * the list and touches no file, which lets a caller compare the text with a file or store it.
 */
#include "EventCatalogue.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace eventcatalogue {

const char* const CONTROLLER_LABEL = "Controller ID: ";

namespace {

// Marks an event without labels. Splitting an empty field would give one empty label instead of
// none.
const char* const NO_LABELS = "-";

// Gives one field more than there are separators, so empty fields are kept: "a||b" split at '|'
// gives "a", "" and "b", and an empty text gives one empty field.
std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
        fields.push_back(text.substr(start, at - start));
        start = at + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

long number(const std::string& text, const std::string& line)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be used up, so "12x" is refused. An empty text needs its own test,
    // since strtol then leaves end on the terminating zero, just as after a good number.
    if (text.empty() || *end != '\0') {
        throw std::runtime_error("not a number in: " + line);
    }
    return value;
}

// Only the quote and the backslash are escaped; other characters go through unchanged.
std::string jsonString(const std::string& text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

std::vector<Event> read(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    std::vector<Event> events;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        const std::vector<std::string> fields = split(line, '\t');
        if (fields.size() != 7) {
            throw std::runtime_error("not seven fields: " + line);
        }
        Event event;
        event.code = static_cast<unsigned>(number(fields[0], line));
        event.type = fields[1];
        event.severityClass = static_cast<int>(number(fields[2], line));
        event.argumentKind = static_cast<int>(number(fields[3], line));
        event.description = fields[4];
        event.format = fields[5];
        if (fields[6] != NO_LABELS) {
            event.labels = split(fields[6], '|');
        }
        events.push_back(event);
    }
    return events;
}

std::string eventCodeFile(const std::vector<Event>& events)
{
    std::string text = "# Type texts of controller events, by event code.\n";
    for (const Event& event : events) {
        text += std::to_string(event.code) + " = " + event.type + "\n";
    }
    return text;
}

std::string eventSpecFile(const std::vector<Event>& events)
{
    std::string text = "# Message formats of controller events, by event code (en-US).\n";
    for (const Event& event : events) {
        text += std::to_string(event.code) + " = " + event.format + "\n";
    }
    return text;
}

std::string alertSpecFile(const std::vector<Event>& events)
{
    std::string text = "{\n  \"alertSpec\": {\n";
    for (std::size_t i = 0; i < events.size(); ++i) {
        const Event& event = events[i];
        std::string labels;
        for (const std::string& label : event.labels) {
            // The separator goes before each label but the first, so an event without labels gives
            // an empty array.
            labels += (labels.empty() ? "" : ", ") + jsonString(label);
        }
        // JSON allows no comma after the last member, so with three events only the first two
        // entries end in one.
        text += "    " + jsonString(std::to_string(event.code)) +
                ": {\"ctrlId\": " + jsonString(CONTROLLER_LABEL) +
                ", \"description\": " + jsonString(event.description) + ", \"parameters\": [" + labels +
                "]}" + (i + 1 < events.size() ? "," : "") + "\n";
    }
    return text + "  }\n}\n";
}

} // namespace eventcatalogue
