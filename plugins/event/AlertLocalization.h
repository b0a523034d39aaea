#pragma once

// One alert localization run over the events of a long-poll answer. It reads
// the alert-spec file ("<home>/conf/languages/<locale>/alertspec.json":
// per event type the controller prefix, the description and the argument
// labels) and the alert-parameter file (".../alertparam.ini": display texts
// of the argument keys) for each run, each parsed again only when it changed
// (the parses are shared by the runs on every thread), and gives every event
// its alert "message" and, as "parameters", the controller number and the
// upper-cased argument texts. It keeps the batch's order and size, leaves an
// event it cannot localize as it was and throws nothing.

#include "plugins/model/AlertArgumentFormatter.h"
#include "json/Array.h"
#include "json/Object.h"

#include "hubrex_export.h"

#include <memory>
#include <string>
#include <vector>

namespace utils {
class KeyValueParser;
}

namespace plugins {

class HUBREX_EXPORT AlertLocalization {
public:
    AlertLocalization();
    virtual ~AlertLocalization();
    AlertLocalization(const AlertLocalization&) = delete;
    AlertLocalization& operator=(const AlertLocalization&) = delete;

    // `events` are queued documents {"event": E}; E."properties" is rewritten.
    void localizeEvents(const std::string& locale, std::vector<json::Object>& events);

    void loadAlertSpec(const std::string& locale);
    void loadAlertParamLoc(const std::string& locale);

    // The alert text of one event; appends the upper-cased argument texts.
    std::string createGenericAlertString(int controllerId, int typeId, int argType,
                                         const json::Array& parameters, json::Array& texts);

    // The argument texts of one event (the shared formatter with this run's
    // parameter table).
    void getEventArgsLocFormat(int argType, const json::Array& parameters, json::Array& texts) const;
    model::AlertArgumentFormatter formatter() const;

private:
    // Both shared with other runs while their files stay the same.
    std::shared_ptr<const utils::KeyValueParser> m_parameterTable;
    std::shared_ptr<const json::Object> m_alertSpec;
};

} // namespace plugins
