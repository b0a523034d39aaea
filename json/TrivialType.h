#pragma once

// The scalar element kinds: one value each, compared with the value type's own
// equality (so a Number holding NaN is unequal to itself).

#include <cstdint>
#include <string>
#include <utility>

namespace json {

template <typename ValueT> class TrivialType_T {
public:
    using value_type = ValueT;

    TrivialType_T(const ValueT& value = ValueT()) : m_value(value) {}
    TrivialType_T(ValueT&& value) : m_value(std::move(value)) {}

    const ValueT& Value() const { return m_value; }
    ValueT& Value() { return m_value; }

    operator const ValueT&() const { return m_value; }
    operator ValueT&() { return m_value; }

    bool operator==(const TrivialType_T& other) const { return m_value == other.m_value; }
    bool operator!=(const TrivialType_T& other) const { return !(*this == other); }

private:
    ValueT m_value;
};

using Number = TrivialType_T<double>;
using UInt64 = TrivialType_T<std::uint64_t>;
using Boolean = TrivialType_T<bool>;
using String = TrivialType_T<std::string>;

class Null {
public:
    bool operator==(const Null&) const { return true; }
    bool operator!=(const Null&) const { return false; }
};

} // namespace json
