#pragma once

// A source of recommended operations made on its first use: the sources of
// several kinds build their parts when made, and a document whose issues
// recommend nothing (the usual one) asks none of them.
//
//     return std::make_unique<support::OperationsMadeOnUse>(&makeHealthOperations, plugin);

#include "plugins/support/RecommendedOperations.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {

class BasePlugin;

namespace support {

class HUBREX_EXPORT OperationsMadeOnUse final : public RecommendedOperations {
public:
    using Make = RecommendedOperationsMaker;

    OperationsMadeOnUse(Make make, const BasePlugin& plugin) : m_make(make), m_plugin(plugin) {}

    json::UnknownElement descriptor(const RecommendedOperation& operation) const override
    {
        if (m_made == nullptr) {
            m_made = m_make(m_plugin);
        }
        return m_made->descriptor(operation);
    }

private:
    const Make m_make;
    const BasePlugin& m_plugin;
    // Made by the first descriptor asked; a source answers one request, on its thread.
    mutable std::unique_ptr<RecommendedOperations> m_made;
};

} // namespace support
} // namespace plugins
