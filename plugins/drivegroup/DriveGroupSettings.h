#pragma once

// The one "settings" entry of a drive group's configuration service: the
// stripe sizes and virtual-drive policies a new virtual drive on the group
// may take, each with its default and, when there is any, the list of
// allowed values. The texts come from the vocabulary of the controller's
// kind; a code the vocabulary does not hold is left out of its list, and a
// write-policy or I/O-policy default it does not hold becomes code 0.

#include "plugins/model/VirtualDrivePropertyMapper.h"

#include "controllerlib/RecordAccess.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {
namespace drivegroup {

struct SettingsInputs {
    const model::VirtualDrivePropertyMapper& vocabulary;
    std::string generation;          // "BK" enables the Brimlok-only settings
    drovex::ConstRecord ctrlInfo;    // CtrlInfo
    drovex::ConstRecord mfcDefaults; // MfcDefaults
    bool noCache;                    // the controller has no cache memory
};

HUBREX_EXPORT json::Object configurationSettings(const SettingsInputs& in);

// Stripe-size codes above this stand for no size the 16-bit count of
// kilobytes holds: they are never offered.
constexpr int LARGEST_STRIPE_CODE = 16;

} // namespace drivegroup
} // namespace plugins
