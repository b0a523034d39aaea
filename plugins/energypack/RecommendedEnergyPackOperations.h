#pragma once

// The operations the energy pack's health issue recommends
// (BatteryPlugin::RecommendedOperations, declared in BatteryPlugin.h), for
// the energy pack document.

#include "plugins/energypack/BatteryPlugin.h"
#include "plugins/support/RecommendedOperations.h"

#include "json/Elements.h"

namespace plugins {

class BatteryPlugin::RecommendedOperations final : public support::RecommendedOperations {
public:
    // For the request `plugin` answers: its session and URI prefix.
    explicit RecommendedOperations(const BatteryPlugin& plugin) : m_plugin(plugin) {}
    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override;

private:
    const BatteryPlugin& m_plugin;
};

} // namespace plugins
