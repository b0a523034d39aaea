// The bounds a managed server's answer is held to as it arrives: the
// nesting and the values of its JSON, followed piece by piece, and the
// budget all forwards share.
#include "gateway/AnswerBounds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Whether the text stays within the bounds, given whole and byte by byte.
bool within(const std::string& text, std::size_t depth, std::size_t values)
{
    gateway::AnswerShape whole(depth, values);
    gateway::AnswerShape pieces(depth, values);
    bool bytewise = true;
    for (const char c : text) {
        bytewise = pieces.take(&c, 1);
    }
    const bool once = whole.take(text.data(), text.size());
    EXPECT_EQ(once, bytewise) << text;
    return once;
}

TEST(AnswerShape, CountsLevelsAndValuesOutsideTexts)
{
    struct Case {
        std::string text;
        std::size_t depth;
        std::size_t values;
        bool within;
    };
    const Case cases[] = {
        {R"({"a":[[1]]})", 3, 10, true},
        {R"({"a":[[[1]]]})", 3, 10, false},
        {R"({"a":[{"b":{}}]})", 4, 10, true},
        {R"({"a":[{"b":{"c":[]}}]})", 4, 10, false},
        // Brackets, quotes and words inside texts are text.
        {R"({"[[[[": "{{{{ \" [[[[ 1 2 3"})", 1, 2, true},
        {R"({"a\\":"[[[["})", 1, 2, true},
        // Six values: the object, the array, three numbers and null; names are not values.
        {R"({"a":[1,-2.5e3,3],"b":null})", 8, 6, true},
        {R"({"a":[1,-2.5e3,3],"b":null})", 8, 5, false},
        {R"({"a":[true,false,"x"]})", 8, 5, true},
        {R"({"a":[true,false,"x"]})", 8, 4, false},
        // A name after a "," of an object, a text after a "," of an array.
        {R"({"a":1,"b":2,"c":[3,"d"]})", 8, 6, true},
        {R"({"a":1,"b":2,"c":[3,"d"]})", 8, 5, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(within(c.text, c.depth, c.values), c.within) << c.text;
    }
}

TEST(AnswerShape, StaysPastOncePassed)
{
    gateway::AnswerShape shape(1, 100);
    EXPECT_FALSE(shape.take("{[", 2));
    EXPECT_FALSE(shape.take("]}", 2));
}

TEST(AnswerBudget, SharesGiveBackWhatTheyHeldWhenTheyGo)
{
    gateway::AnswerBudget budget(100);
    {
        gateway::BudgetShare first(budget);
        EXPECT_TRUE(first.grow(60));
        gateway::BudgetShare second(budget);
        EXPECT_FALSE(second.grow(41)) << "past the total";
        EXPECT_TRUE(second.grow(40));
        EXPECT_EQ(budget.held(), 100u);
        gateway::BudgetShare moved(std::move(first));
        EXPECT_EQ(moved.bytes(), 60u);
        EXPECT_EQ(budget.held(), 100u);
        second = gateway::BudgetShare(budget);
        EXPECT_EQ(budget.held(), 60u);
    }
    EXPECT_EQ(budget.held(), 0u);
}

} // namespace
