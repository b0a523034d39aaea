#pragma once

// A JSON array of elements indexed from 0. Elements never move while others
// are appended (json/SegmentedVector.h), so a reference to one stays valid
// meanwhile; an insert before a position moves the elements from there on.

#include "json/SegmentedVector.h"
#include "json/UnknownElement.h"

#include "json_export.h"

#include <cstddef>

namespace json {

class JSON_EXPORT Array {
public:
    using Elements = SegmentedVector<UnknownElement>;
    using iterator = Elements::iterator;
    using const_iterator = Elements::const_iterator;

    iterator begin() { return m_elements.begin(); }
    iterator end() { return m_elements.end(); }
    const_iterator begin() const { return m_elements.begin(); }
    const_iterator end() const { return m_elements.end(); }

    std::size_t Size() const { return m_elements.size(); }
    bool Empty() const { return m_elements.empty(); }

    // Inserts a copy before `where` and returns its position (the elements
    // from there on move one place later); without a position the element
    // is appended.
    iterator Insert(const UnknownElement& element);
    iterator Insert(const UnknownElement& element, const iterator& where);
    // The same, taking the element's content instead of copying it.
    iterator Insert(UnknownElement&& element);

    // Grows the array with Null elements up to the index when needed.
    UnknownElement& operator[](std::size_t index);
    // Throws json::Exception "Array out of bounds".
    const UnknownElement& operator[](std::size_t index) const;

    bool operator==(const Array& other) const;
    bool operator!=(const Array& other) const { return !(*this == other); }

private:
    Elements m_elements;
};

} // namespace json
