#pragma once

// The array scan of one controller, step by step, as GET
// /servers/{server_id}/controller/{controller_id}/arrayhelper answers it and
// as the lists that read the scan build on it without a request:
//   1. path values: an empty server id answers 400 {69633}, a controller id
//      that is no controller index (not decimal, above 65535) 404 {12};
//   2. the command table (500 {5057} without it), the generation name and the
//      two update counters; unchanged counters answer the stored document (a
//      repository without the counters' entry has no document stored);
//   3. a foreign drive selects the configuration after import (index 0xFF at
//      once on BK, falling back to the plain read on 59; one index after the
//      other elsewhere), else the plain configuration;
//   4. the document is built, stored with its counters and answered.
// A utils::PluginException during the scan answers 200 with its status and
// stores nothing; neither does any failed read.
//
//     support::Reply reply(response);
//     if (ArrayHelperCache::Document scan = scanArrays({serverId, params.controller(), session, uri}, reply))
//         ... *scan                        // else reply holds the failure

#include "plugins/framework/RequestTarget.h"
#include "plugins/model/ArrayHelperCache.h"
#include "plugins/support/Reply.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

namespace model {

struct ArrayScanTarget {
    std::string serverId;           // "{server_id}" as the path has it
    const ControllerId& controller; // "{controller_id}"
    std::string sessionId;
    std::string requestUri; // the document's "self" and the URI of its failures
};

// The scan's document, shared with ArrayHelperCache; null once the failure
// is answered through `reply`.
HUBREX_EXPORT ArrayHelperCache::Document scanArrays(const ArrayScanTarget& target, support::Reply& reply);

} // namespace model
} // namespace plugins
