#pragma once

// What a managed server's answer may bring back, checked as it arrives so
// that nothing past a bound is read, held or parsed:
//   - MOST_BYTES of body: the largest answer of this system (a long drive or
//     event list) is well under one MB;
//   - MOST_DEPTH levels of objects and arrays together, and MOST_VALUES
//     values (objects, arrays, texts, numbers, literals; member names not
//     counted): what parsing builds grows with the values, not the bytes,
//     and a document of this system nests a dozen levels at most;
//   - MOST_PARSED_BYTES of parsed size for one answer, and
//     MOST_BYTES_IN_FLIGHT of parsed size held by all forwards of the process
//     at once (AnswerBudget), so that many large answers together stay far
//     below what the server can hold. An answer's parsed size is what reading
//     it builds: its bytes, and VALUE_BYTES more for each value (the json
//     library's element of a value, its place in its array or object and the
//     allocations around them), so that an answer of many small values
//     costs what its values will cost, not what its bytes do;
//   - MOST_HEADER_LINE_BYTES for one header line and MOST_HEADER_BYTES for
//     all of them: a header passed on (Link) must fit the front web server's
//     buffer for this server's own answer headers.
// An answer past a bound is no answer: the transfer stops there and the
// client gets the gateway failure.

#include <cstddef>
#include <mutex>

namespace gateway {

struct AnswerBounds {
    static constexpr std::size_t MOST_BYTES = std::size_t{8} * 1024 * 1024;
    static constexpr std::size_t MOST_DEPTH = 32;
    static constexpr std::size_t MOST_VALUES = 500000;
    static constexpr std::size_t VALUE_BYTES = 200;
    static constexpr std::size_t MOST_PARSED_BYTES = std::size_t{32} * 1024 * 1024;
    static constexpr std::size_t MOST_BYTES_IN_FLIGHT = std::size_t{32} * 1024 * 1024;
    static constexpr std::size_t MOST_HEADER_LINE_BYTES = 1024;
    static constexpr std::size_t MOST_HEADER_BYTES = 8192;

    // The parsed size of an answer of `bytes` holding `values` values.
    static std::size_t parsedBytes(std::size_t bytes, std::size_t values)
    {
        return bytes + values * VALUE_BYTES;
    }
};

// Follows a JSON text piece by piece without keeping any of it: the nesting
// depth and the count of values, outside texts. It judges only the bounds;
// whether the text is JSON is the reader's to say.
class AnswerShape {
public:
    explicit AnswerShape(std::size_t mostDepth = AnswerBounds::MOST_DEPTH,
                         std::size_t mostValues = AnswerBounds::MOST_VALUES);

    // False once the text so far has passed a bound (and from then on).
    bool take(const char* data, std::size_t size);
    // The values begun so far.
    std::size_t values() const { return m_values; }

private:
    bool value();

    std::size_t m_mostDepth;
    std::size_t m_mostValues;
    std::size_t m_depth = 0;
    std::size_t m_values = 0;
    bool m_inText = false;
    bool m_escaped = false;
    // Within a number or literal: its further characters start no value.
    bool m_inWord = false;
    // The next text is a member name (after "{" or a "," in an object).
    bool m_nameNext = false;
    bool m_textIsName = false;
    bool m_passed = false;
    // Which open levels are objects, for the names of their members (bit
    // per level up to 64, the deepest being far beyond the bound).
    unsigned long long m_objects = 0;
};

// The parsed size all forwards of the process hold, and the most they may.
class AnswerBudget {
public:
    explicit AnswerBudget(std::size_t most) : m_most(most) {}
    static AnswerBudget& process();

    // Takes `bytes` more; false (and nothing taken) when the total would pass the most.
    bool take(std::size_t bytes);
    void giveBack(std::size_t bytes);
    std::size_t held() const;

private:
    const std::size_t m_most;
    mutable std::mutex m_mutex;
    std::size_t m_held = 0;
};

// The part of a budget one answer holds, given back when the answer goes.
class BudgetShare {
public:
    BudgetShare() = default;
    explicit BudgetShare(AnswerBudget& budget) : m_budget(&budget) {}
    ~BudgetShare();
    BudgetShare(BudgetShare&& other) noexcept;
    BudgetShare& operator=(BudgetShare&& other) noexcept;
    BudgetShare(const BudgetShare&) = delete;
    BudgetShare& operator=(const BudgetShare&) = delete;

    // False when the budget cannot give `bytes` more.
    bool grow(std::size_t bytes);
    std::size_t bytes() const { return m_bytes; }

private:
    void giveBack();

    AnswerBudget* m_budget = nullptr;
    std::size_t m_bytes = 0;
};

} // namespace gateway
