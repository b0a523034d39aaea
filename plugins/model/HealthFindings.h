#pragma once

// The findings of one element's health: how many critical and need-attention
// findings there were and the issues that explain them, rolled up into the
// health result object ("state" and, on request, "details").

#include "plugins/model/HealthRules.h"

#include "json/Elements.h"

#include "hubrex_export.h"

#include <cstddef>

namespace plugins {
namespace model {

class HUBREX_EXPORT HealthFindings {
public:
    // One finding of `level` (Critical or NeedAttention; others are ignored)
    // explained by `issue`.
    void add(Level level, const json::Object& issue);
    // One finding of `level` explained by the issues of `issues` (an element
    // that names no array adds none).
    void addAll(Level level, const json::UnknownElement& issues);

    std::size_t criticalCount() const { return m_critical; }
    std::size_t needAttentionCount() const { return m_needAttention; }
    Level level() const;

    // "state" from the counts; with `details`, "details" with "critical" when
    // any finding was critical and "needAttention" when any needed attention.
    void write(json::Object& response, bool details) const;

private:
    std::size_t m_critical = 0;
    std::size_t m_needAttention = 0;
    json::Array m_criticalIssues;
    json::Array m_needAttentionIssues;
};

} // namespace model
} // namespace plugins
