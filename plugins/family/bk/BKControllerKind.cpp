/*
 * Sorts a controller into one of five kind strings by testing its information record in a fixed
 * order, with a fallback that keeps the result from being null.
 */
#include "plugins/family/bk/BKControllerKind.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/CtrlInfoProductNames.h"

namespace plugins {
namespace bk {

const char* const KIND_PZK = "PZK";
const char* const KIND_HVN = "HVN";
const char* const KIND_BK = "BK";
const char* const KIND_YGV = "YGV";
const char* const KIND_IBK = "iBK";

bool isSoftwareRaid(const drovex::ConstRecord& ctrlInfo)
{
    return drovex::ctrlinfo::isSoftwareRaidProductName(ctrlInfo.text(drovex::ctrlinfo::kProductName));
}

const char* controllerKindOf(const drovex::ConstRecord& ctrlInfo)
{
    using namespace drovex;
    // The order settles overlaps: a record with both SSM support and controller memory is PZK, not
    // BK.
    if (ctrlInfo.flag(ctrlinfo::kHwPresentSsmSupport)) {
        return KIND_PZK;
    }
    if (ctrlInfo.flag(ctrlinfo::kLdOperationsSupportRillwayWB)) {
        return KIND_HVN;
    }
    if (ctrlInfo.flag(ctrlinfo::kHwPresentMemory)) {
        return KIND_BK;
    }
    // Reached only when no flag matched.
    if (isSoftwareRaid(ctrlInfo)) {
        return KIND_YGV;
    }
    return KIND_IBK;
}

} // namespace bk
} // namespace plugins
