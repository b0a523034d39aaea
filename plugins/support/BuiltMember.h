#pragma once

// A member of a response that is an object built through a builder
// (json/Builder.h), in the order its members stand. Where the response is
// written as it stands (the answer of the request itself, or an entry that
// a list writes ahead), the member is written as text while it is built and
// no tree is made; elsewhere the builder fills the tree, for callers that
// read it back. The answer's bytes are the same either way.
//
//     support::BuiltMember value(response, "value", request.valueTextDepth);
//     json::ObjectBuilder& builder = value.builder();
//     builder.Add("name", json::String(...));
//
// The member takes its place in the response when this is made, and its text
// when this goes, also when an exception leaves the building (the members
// given so far stay, closed), as a tree filled in place would keep them.

#include "json/Builder.h"
#include "json/Object.h"
#include "json/WrittenObject.h"

#include "hubrex_export.h"

#include <memory>

namespace plugins {
namespace support {

class HUBREX_EXPORT BuiltMember {
public:
    // `textDepth`: 0 fills response[name] as a tree; else the depth of the
    // member in the text that writes it (1 for a member of the answer, 2
    // for one of a list's entries), and response[name] takes the text.
    BuiltMember(json::Object& response, const char* name, int textDepth);
    BuiltMember(const BuiltMember&) = delete;
    BuiltMember& operator=(const BuiltMember&) = delete;
    ~BuiltMember();

    json::ObjectBuilder& builder() { return m_written ? m_written->Builder() : *m_tree; }

private:
    json::UnknownElement& m_member;
    std::unique_ptr<json::WrittenObject> m_written;
    std::unique_ptr<json::ObjectBuilder> m_tree;
};

} // namespace support
} // namespace plugins
