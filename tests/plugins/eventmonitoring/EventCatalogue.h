#pragma once

// The catalogue of controller events (packaging/event-catalogue.tsv) and the
// three files shipped from it: the type texts by event code
// (conf/monitor/eventcode.ini), the message formats by event code
// (conf/languages/en-US/bk_events_spec.ini) and the alert specification
// (conf/languages/en-US/alertspec.json).
//
//     const std::vector<eventcatalogue::Event> events = eventcatalogue::read(path);
//     const std::string text = eventcatalogue::alertSpecFile(events);

#include <string>
#include <vector>

namespace eventcatalogue {

struct Event {
    unsigned code = 0;
    std::string type;
    int severityClass = 0; // -1 progress, 0 information, 1 warning, 2 critical, 3 fatal
    int argumentKind = 0;
    std::string description;
    std::string format;
    std::vector<std::string> labels;
};

// The events of the table, in its order. A line that does not hold the seven
// fields, or whose numbers do not read, throws std::runtime_error naming it.
std::vector<Event> read(const std::string& path);

// The texts of the shipped files.
std::string eventCodeFile(const std::vector<Event>& events);
std::string eventSpecFile(const std::vector<Event>& events);
std::string alertSpecFile(const std::vector<Event>& events);

// The label every alert text puts before the controller id.
extern const char* const CONTROLLER_LABEL;

} // namespace eventcatalogue
