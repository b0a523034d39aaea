/*
 * Declares what two write routes accept as a body and which reply answers a breach. Each contract
 * is a local static, built on the first call and shared by later ones.
 */
#include "plugins/family/bk/BKWriteBodies.h"

#include "common/PyrrhexJsonConstants.h"
#include "controllerlib/records/FlashCache.h"

#include <string>

namespace plugins {
namespace bk {

namespace {

using PJC = pyrrhexConstants::JsonConstants;
using support::Reply;

const char* const BK_FAMILY = "BK";

} // namespace

const support::BodyContract& cacheableDrivesBody()
{
    const std::string list = PJC::LD_LIST;
    // A missing or non-array list has its own reply, invalidInput; the other rules fall to
    // schemaValidationError. So [3, 3] fails as a repeat and [256] as out of range, while an empty
    // list meets the minimum count of 0.
    static const support::BodyContract contract = {
        {support::refusedWith(support::required(support::array(list)), &Reply::invalidInput),
         support::distinct(support::counted(support::array(list), 0, drovex::sscdldlist::kMaxTargetIds)),
         support::whole(list + "[]", 0, 255)},
        support::Closed::No,
        BK_FAMILY,
        &Reply::schemaValidationError,
    };
    return contract;
}

const support::BodyContract& performanceSwitchBody()
{
    // The switch's value (0 or 1) is the handler's: another number answers
    // as the resource always did.
    const std::string properties = PJC::MODIFIABLE_PROPERTIES;
    // The wide bounds let 2 through as readily as 1, so the rule asks only for a number.
    static const support::BodyContract contract = {
        {support::required(support::object(properties)),
         support::required(support::number(properties + "." + PJC::PERF_COLLECTION_ENABLED, -1e300, 1e300))},
        support::Closed::No,
        BK_FAMILY,
        &Reply::invalidInput,
    };
    return contract;
}

} // namespace bk
} // namespace plugins
