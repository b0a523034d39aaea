/*
 * Collects array identifiers in the order they are added, duplicates included, and works out the
 * group's count and identifier afresh from that one vector.
 */
#include "utils/SpanHolder.h"

#include <algorithm>

namespace utils {

SpanHolder::SpanHolder() = default;

void SpanHolder::addArrayRef(std::uint16_t arrayId)
{
    m_arrays.push_back(arrayId);
}

std::vector<std::uint16_t> SpanHolder::getArrayRefs() const
{
    return m_arrays;
}

std::uint16_t SpanHolder::getArrayCount() const
{
    return static_cast<std::uint16_t>(m_arrays.size());
}

std::uint16_t SpanHolder::getDriveGroupId() const
{
    // Adding 7, 3 and 5 gives 3. The empty test must come first, because min_element would return
    // end() there.
    return m_arrays.empty() ? 0 : *std::min_element(m_arrays.begin(), m_arrays.end());
}

std::string SpanHolder::getRaidLevel() const
{
    return "1";
}

} // namespace utils
