#pragma once

// An object written member by member through its builder (json/Builder.h),
// then handed over as a json::Written to be put where an object of the same
// depth would stand; no value is made for it:
//
//     json::WrittenObject value(1);            // a member of the document
//     buildValue(value.Builder());
//     document["value"] = value.Take();
//
// The text is the writer's, byte for byte, for the object those members make
// at that depth.

#include "json/Builder.h"
#include "json/Writer.h"
#include "json/Written.h"

#include "json_export.h"

#include <memory>
#include <string>

namespace json {

class JSON_EXPORT WrittenObject {
public:
    // `depth`: the nesting of the object itself (1 for a member of the
    // document, 2 for an element of a member's array). The text starts in the
    // thread's kept room (json/KeptText.h).
    explicit WrittenObject(int depth);
    WrittenObject(const WrittenObject&) = delete;
    WrittenObject& operator=(const WrittenObject&) = delete;
    ~WrittenObject();

    // The object's builder, until Take().
    ObjectBuilder& Builder() { return *m_builder; }
    // Closes the object and hands it over; nothing more can be added (a
    // nested builder still open is closed first by its own end, so take
    // only once they are gone).
    Written Take();

private:
    std::string m_text;
    int m_depth;
    Writer m_writer;
    std::unique_ptr<ObjectBuilder> m_builder;
};

} // namespace json
