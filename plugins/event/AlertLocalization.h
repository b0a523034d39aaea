#pragma once

// One alert localization run over the events of a long-poll answer: gives
// every event it can localize its alert "message" and the display texts of
// its "parameters". It keeps the batch's order and size, leaves events it
// cannot localize as they are and throws nothing.

#include "json/Object.h"

#include "hubrex_export.h"

#include <string>
#include <vector>

namespace plugins {

class HUBREX_EXPORT AlertLocalization {
public:
    AlertLocalization();
    virtual ~AlertLocalization();

    // `events` are queued documents {"event": E}.
    void localizeEvents(const std::string& locale, std::vector<json::Object>& events);
};

} // namespace plugins
