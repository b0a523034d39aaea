// The callback functors that plugins bind their handlers and create methods with.
#include "http/Functor.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

struct Handler {
    int base = 10;
    int handle(const std::map<std::string, std::string>& values, const std::string& in, std::string& out)
    {
        out = in + values.at("{id}");
        return base + static_cast<int>(values.size());
    }
    int peek(const std::map<std::string, std::string>&, const std::string&, std::string&) const
    {
        return base;
    }
    std::string name() { return "handler"; }
};

std::string twice(const std::string& text)
{
    return text + text;
}

TEST(FunctorTest, BindsMembersAndFunctionsOfEachShape)
{
    Handler handler;
    http::CBFunctor3wRet<const std::map<std::string, std::string>&, const std::string&, std::string&, int>
        call = http::makeFunctor(&handler, &Handler::handle);
    std::string out;
    EXPECT_EQ(call({{"{id}", "7"}}, "vd", out), 11);
    EXPECT_EQ(out, "vd7");
    handler.base = 20; // bound to the object, not to a copy
    EXPECT_EQ(call({{"{id}", "8"}}, "x", out), 21);

    const Handler& constHandler = handler;
    EXPECT_EQ(http::makeFunctor(&constHandler, &Handler::peek)({}, "", out), 20);
    EXPECT_EQ(http::makeFunctor(&handler, &Handler::name)(), "handler");
    http::CBFunctor1wRet<const std::string&, std::string> function = http::makeFunctor(&twice);
    EXPECT_EQ(function("ab"), "abab");

    http::CBFunctor0wRet<int> empty;
    EXPECT_FALSE(empty);
    EXPECT_TRUE(function);
    http::CBFunctor0wRet<int> lambda([] { return 3; });
    http::CBFunctor0wRet<int> copy = lambda;
    EXPECT_EQ(copy(), 3);
}

} // namespace
