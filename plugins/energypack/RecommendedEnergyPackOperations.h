#pragma once

// The operations the energy pack's health issue recommends
// (BatteryPlugin::RecommendedOperations, declared in BatteryPlugin.h), for
// the energy pack document; other families take them through
// RecommendedEnergyPackOperationsBuilder.h.

#include "plugins/energypack/BatteryPlugin.h"
#include "plugins/support/RecommendedOperations.h"

#include "json/Elements.h"

namespace plugins {

class BatteryPlugin::RecommendedOperations final : public support::RecommendedOperations {
public:
    // For the request `plugin` answers: its session and URI prefix.
    explicit RecommendedOperations(const BasePlugin& plugin) : m_plugin(plugin) {}
    json::UnknownElement descriptor(const support::RecommendedOperation& operation) const override;

private:
    const BasePlugin& m_plugin;
};

} // namespace plugins
