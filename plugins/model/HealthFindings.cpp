/*
 * Collects health issues under two severities and writes them out as one state with optional
 * details. add and addAll fill the lists and counters, level derives the state from the counters
 * alone, and write reports what has been added up to that point.
 */
#include "plugins/model/HealthFindings.h"

#include "common/JsonConstants.h"

namespace plugins {
namespace model {

using JC = constants::JsonConstants;

void HealthFindings::add(Level level, const json::Object& issue)
{
    if (level == Level::Critical) {
        ++m_critical;
        m_criticalIssues.Insert(issue);
    } else if (level == Level::NeedAttention) {
        ++m_needAttention;
        m_needAttentionIssues.Insert(issue);
    }
}

void HealthFindings::addAll(Level level, const json::UnknownElement& issues)
{
    json::Array* list = nullptr;
    if (level == Level::Critical) {
        // One call counts once, however many issues the array holds, and also when `issues` is no
        // array: the level then rises while the list gains nothing.
        ++m_critical;
        list = &m_criticalIssues;
    } else if (level == Level::NeedAttention) {
        ++m_needAttention;
        list = &m_needAttentionIssues;
    }
    if (list == nullptr || !issues.Is<json::Array>()) {
        return;
    }
    for (const json::UnknownElement& issue : issues.CastTo<json::Array>()) {
        list->Insert(issue);
    }
}

Level HealthFindings::level() const
{
    // One critical finding outranks any number of the others.
    if (m_critical != 0) {
        return Level::Critical;
    }
    return m_needAttention != 0 ? Level::NeedAttention : Level::Optimal;
}

void HealthFindings::write(json::Object& response, bool details) const
{
    response[JC::STATE] = json::String(levelText(level()));
    // An optimal result carries the state alone, even when details are asked for.
    if (!details || (m_critical == 0 && m_needAttention == 0)) {
        return;
    }
    json::Object lists;
    if (m_critical != 0) {
        lists[JC::CRITICAL] = m_criticalIssues;
    }
    if (m_needAttention != 0) {
        lists[JC::NEED_ATTENTION] = m_needAttentionIssues;
    }
    response[JC::DETAILS] = lists;
}

} // namespace model
} // namespace plugins
