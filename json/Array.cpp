/*
 * Keeps a JSON array in a segmented store; writing through an index can extend it, while reading a
 * const array past the end throws.
 */
#include "json/Array.h"

#include "json/Exception.h"

#include <utility>

namespace json {

Array::iterator Array::Insert(const UnknownElement& element)
{
    return Insert(element, end());
}

Array::iterator Array::Insert(const UnknownElement& element, const iterator& where)
{
    return m_elements.insert(where, element);
}

Array::iterator Array::Insert(UnknownElement&& element)
{
    m_elements.emplace_back(std::move(element));
    // The appended element is the last one, so its position is size minus one.
    return iterator(&m_elements, m_elements.size() - 1);
}

UnknownElement& Array::operator[](std::size_t index)
{
    // With one element present, index 3 appends three Nulls, at 1, 2 and 3.
    while (index >= m_elements.size()) {
        m_elements.emplace_back();
    }
    return m_elements[index];
}

const UnknownElement& Array::operator[](std::size_t index) const
{
    if (index >= m_elements.size()) {
        throw Exception("Array out of bounds");
    }
    return m_elements[index];
}

bool Array::operator==(const Array& other) const
{
    return m_elements == other.m_elements;
}

} // namespace json
