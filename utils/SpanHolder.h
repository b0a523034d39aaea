#pragma once

// The arrays of a spanned drive group, in the order they were added.

#include "utility_export.h"

#include <cstdint>
#include <string>
#include <vector>

namespace utils {

class UTILITY_EXPORT SpanHolder {
public:
    SpanHolder();

    void addArrayRef(std::uint16_t arrayId);
    std::vector<std::uint16_t> getArrayRefs() const;
    std::uint16_t getArrayCount() const;
    // The smallest array identifier; 0 for an empty holder.
    std::uint16_t getDriveGroupId() const;
    // Always "1".
    std::string getRaidLevel() const;

private:
    std::vector<std::uint16_t> m_arrays;
};

} // namespace utils
