/*
 * Rewrites a finished virtual-drive document in place, so that the full list can reuse the builder
 * of the single-drive document. Values are replaced first, then the members are copied into a new
 * object, because their order can only be changed by inserting them again.
 */
#include "plugins/logicaldrive/FullListDocument.h"

#include "common/JsonConstants.h"
#include "plugins/support/MemberReads.h"
#include "json/Elements.h"

#include <string>
#include <utility>

namespace plugins {
namespace vdrive {

namespace {

using JC = constants::JsonConstants;
using support::memberOf;

} // namespace

void adaptToFullList(json::Object& document, const support::LogicalDriveRecordView& record)
{
    const std::string level = std::to_string(record.primaryRaidLevel());
    document[JC::RAID_LEVEL] = json::String(level);
    document[JC::DISPLAY_RAID_LEVEL] = json::String(level);
    // Both are tested first because looking up an absent member through the non-const document
    // would add it.
    if (memberOf(document, JC::SETTING) && memberOf(document, JC::CURRENT)) {
        json::Object& setting = document[JC::SETTING];
        const json::Object& current = document[JC::CURRENT];
        for (const char* policy : {JC::READ_POLICY, JC::WRITE_POLICY, JC::IO_CACHE_POLICY}) {
            setting[policy] = current[policy];
        }
    }

    // The members again in the list's order.
    const std::string after = memberOf(document, JC::ACCESS_POLICY_MISMATCH_REASON)
                                  ? JC::ACCESS_POLICY_MISMATCH_REASON
                                  : JC::POWER_SAVING_POLICY_MISMATCH_REASON;
    json::Object ordered;
    // Both names are skipped where they stand; "isTransportReady" is put back once the chosen
    // mismatch reason has been copied.
    for (auto it = document.begin(); it != document.end(); ++it) {
        if (it->name == JC::IS_TRANSPORT_READY || it->name == JC::HOST_EXPOSURE) {
            continue;
        }
        ordered[it->name] = it->element;
        if (it->name == after && memberOf(document, JC::IS_TRANSPORT_READY)) {
            ordered[JC::IS_TRANSPORT_READY] = document[JC::IS_TRANSPORT_READY];
        }
    }
    document = std::move(ordered);
}

} // namespace vdrive
} // namespace plugins
