/*
 * Builds a list entry as one JSON object, "self" first, and hands it over by swapping instead of
 * copying.
 */
#include "plugins/model/ListEntry.h"

namespace plugins {

namespace model {

ListEntry::ListEntry(const std::string& uri, const std::string& type) : m_entry(json::Object())
{
    json::ObjectBuilder entry(static_cast<json::Object&>(m_entry));
    addEntrySelf(entry, uri, type.c_str());
}

void addEntrySelf(json::ObjectBuilder& entry, const std::string& uri, const char* type)
{
    json::ObjectBuilder self = entry.AddObject("self");
    self.Add("uri", json::String(uri));
    self.Add("type", json::String(type));
}

json::Object& ListEntry::member(const std::string& name)
{
    return m_entry[name];
}

void ListEntry::appendTo(json::Array& list)
{
    // Indexing at the size adds a blank element, which the swap trades for the entry; references
    // from `member` should not be used to fill this object afterwards.
    list[list.Size()].Swap(m_entry);
}

} // namespace model
} // namespace plugins
