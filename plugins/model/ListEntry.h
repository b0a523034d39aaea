#pragma once

// One entry of a list answer, {"self": {"uri", "type"}, ...}, built in place
// and moved to the end of the list: neither the entry nor its members are
// copied on the way.
//
//     ListEntry entry(uri, "VIRTUAL-DRIVE");
//     json::Object& properties = entry.member("properties");
//     json::Object& links = entry.member("uris");
//     ... fill both ...
//     entry.appendTo(values);

#include "json/Builder.h"
#include "json/Elements.h"

#include "hubrex_export.h"

#include <string>

namespace plugins {

namespace model {

class HUBREX_EXPORT ListEntry {
public:
    ListEntry(const std::string& uri, const std::string& type);

    // The object member `name`, added empty after the members before it on
    // first use. It stays where it is while further members are added.
    json::Object& member(const std::string& name);

    // Moves the entry to the end of `list`; the entry is empty afterwards.
    void appendTo(json::Array& list);

private:
    json::UnknownElement m_entry;
};

// The "self" member {"uri", "type"} of an entry built through a builder.
HUBREX_EXPORT void addEntrySelf(json::ObjectBuilder& entry, const std::string& uri, const char* type);

} // namespace model
} // namespace plugins
