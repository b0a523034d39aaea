#include "plugins/model/ListEntry.h"

namespace plugins {

ListEntry::ListEntry(const std::string& uri, const std::string& type) : m_entry(json::Object())
{
    json::Object& self = member("self");
    self["uri"] = json::String(uri);
    self["type"] = json::String(type);
}

json::Object& ListEntry::member(const std::string& name)
{
    return m_entry[name];
}

void ListEntry::appendTo(json::Array& list)
{
    moveInto(list[list.Size()]);
}

void ListEntry::moveInto(json::UnknownElement& slot)
{
    slot.Swap(m_entry);
}

} // namespace plugins
