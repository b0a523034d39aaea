#pragma once

// An element that is already text: the writer copies the text as it stands
// instead of writing a value. The text was written for one depth (the depth
// of the member or array element that holds it) and is only valid there; a
// writer meeting it at another depth throws json::Exception. Only
// json::WrittenArray and json::WrittenObject make one.

#include "json_export.h"

#include <string>

namespace json {

class JSON_EXPORT Written {
public:
    Written(const Written&) = default;
    Written(Written&&) noexcept = default;
    Written& operator=(const Written&) = default;
    Written& operator=(Written&&) noexcept = default;
    // The text's room goes back to the thread's kept list text
    // (json/KeptText.h).
    ~Written();

    const std::string& Text() const { return m_text; }
    int Depth() const { return m_depth; }
    // Whether the text holds a number (the writer tells its stream so).
    bool HasNumber() const { return m_hasNumber; }

    bool operator==(const Written& other) const { return m_depth == other.m_depth && m_text == other.m_text; }
    bool operator!=(const Written& other) const { return !(*this == other); }

private:
    friend class WrittenArray;
    friend class WrittenObject;
    Written(std::string&& text, int depth, bool hasNumber);

    std::string m_text;
    int m_depth;
    bool m_hasNumber;
};

} // namespace json
