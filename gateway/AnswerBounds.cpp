/*
 * Scans JSON text for its nesting depth and value count as pieces arrive, and charges bytes
 * against one process-wide total. The scanner keeps its state between pieces, so a piece may end
 * inside a text, an escape or a number. A share takes bytes from its budget under the budget's
 * lock and returns them when it is destroyed or overwritten by a move, so the budget must outlive
 * its shares.
 */
#include "gateway/AnswerBounds.h"

#include <utility>

namespace gateway {

// The two bounds: the preferences' pair, named by their roles.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
AnswerShape::AnswerShape(std::size_t mostDepth, std::size_t mostValues)
    : m_mostDepth(mostDepth), m_mostValues(mostValues)
{
}

bool AnswerShape::value()
{
    ++m_values;
    return m_values <= m_mostValues;
}

bool AnswerShape::take(const char* data, std::size_t size)
{
    for (std::size_t i = 0; i < size && !m_passed; ++i) {
        const char c = data[i];
        if (m_inText) {
            if (m_escaped) {
                m_escaped = false;
            } else if (c == '\\') {
                m_escaped = true;
            } else if (c == '"') {
                m_inText = false;
            }
            continue;
        }
        const bool wordCharacter = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
                                   (c >= 'A' && c <= 'Z') || c == '-' || c == '+' || c == '.';
        // The flag outlives the call: "12" split over two pieces is counted once, while the blank
        // in "1 2" ends the first word and makes two values.
        if (!wordCharacter) {
            m_inWord = false;
        }
        switch (c) {
        case '{':
        case '[':
            // m_depth still counts the levels open before this one: with a bound of 32, the 33rd
            // opening finds 32 + 1 > 32 and ends the scan.
            m_passed = !value() || m_depth + 1 > m_mostDepth;
            // A shift by 64 or more would be undefined. An array clears its bit because an object
            // closed earlier at the same level may have left it set.
            if (m_depth < 64) {
                const unsigned long long bit = 1ULL << m_depth;
                m_objects = c == '{' ? (m_objects | bit) : (m_objects & ~bit);
            }
            ++m_depth;
            m_nameNext = c == '{';
            break;
        case '}':
        case ']':
            m_depth = m_depth > 0 ? m_depth - 1 : 0;
            m_nameNext = false;
            break;
        case ',':
            // In {"a":[1,"b"]} the comma sees depth 2 and bit 1 clear, so "b" counts as a value
            // and not as a name.
            m_nameNext = m_depth > 0 && m_depth <= 64 && (m_objects & (1ULL << (m_depth - 1))) != 0;
            break;
        case '"':
            m_inText = true;
            m_textIsName = m_nameNext;
            m_nameNext = false;
            if (!m_textIsName) {
                m_passed = !value();
            }
            break;
        default:
            if (wordCharacter && !m_inWord) {
                m_inWord = true;
                m_passed = !value();
            }
            break;
        }
    }
    return !m_passed;
}

AnswerBudget& AnswerBudget::process()
{
    static AnswerBudget budget(AnswerBounds::MOST_BYTES_IN_FLIGHT);
    return budget;
}

bool AnswerBudget::take(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // m_held never exceeds m_most, so this subtraction cannot wrap, whereas m_held + bytes could.
    if (bytes > m_most - m_held) {
        return false;
    }
    m_held += bytes;
    return true;
}

void AnswerBudget::giveBack(std::size_t bytes)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held -= bytes < m_held ? bytes : m_held;
}

std::size_t AnswerBudget::held() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_held;
}

BudgetShare::~BudgetShare()
{
    giveBack();
}

BudgetShare::BudgetShare(BudgetShare&& other) noexcept
    : m_budget(std::exchange(other.m_budget, nullptr)), m_bytes(std::exchange(other.m_bytes, 0))
{
}

BudgetShare& BudgetShare::operator=(BudgetShare&& other) noexcept
{
    // Without this test a self-move would return the bytes and lose the budget.
    if (this != &other) {
        giveBack();
        m_budget = std::exchange(other.m_budget, nullptr);
        m_bytes = std::exchange(other.m_bytes, 0);
    }
    return *this;
}

bool BudgetShare::grow(std::size_t bytes)
{
    if (m_budget == nullptr || !m_budget->take(bytes)) {
        return false;
    }
    // Raised only after the budget agreed, so giveBack() returns exactly what was taken.
    m_bytes += bytes;
    return true;
}

void BudgetShare::giveBack()
{
    if (m_budget != nullptr && m_bytes > 0) {
        m_budget->giveBack(m_bytes);
    }
    m_bytes = 0;
}

} // namespace gateway
