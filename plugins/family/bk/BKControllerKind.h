#pragma once

// The kind of a Brimlok controller, decided from its controller information
// record: "PZK" (SSM support), "HVN" (write-back flash cache), "BK"
// (controller memory), "YGV" (software RAID) or "iBK" (the rest), first
// match first.

#include "controllerlib/RecordAccess.h"

#include "hubrex_export.h"

namespace plugins {
namespace bk {

extern HUBREX_EXPORT const char* const KIND_PZK;
extern HUBREX_EXPORT const char* const KIND_HVN;
extern HUBREX_EXPORT const char* const KIND_BK;
extern HUBREX_EXPORT const char* const KIND_YGV;
extern HUBREX_EXPORT const char* const KIND_IBK;

HUBREX_EXPORT const char* controllerKindOf(const drovex::ConstRecord& ctrlInfo);
// The record's product name is in the software-RAID product list.
HUBREX_EXPORT bool isSoftwareRaid(const drovex::ConstRecord& ctrlInfo);

} // namespace bk
} // namespace plugins
