#pragma once

// A locale that writes and reads decimal commas (as many environment locales
// do), made without any system locale being installed, and a fixture that
// makes it the global C++ locale for the length of one test.

#include <gtest/gtest.h>

#include <locale>
#include <string>

namespace jsontest {

struct CommaNumpunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

inline std::locale commaLocale()
{
    return std::locale(std::locale::classic(), new CommaNumpunct);
}

class CommaGlobalLocale : public ::testing::Test {
protected:
    void SetUp() override { m_previous = std::locale::global(commaLocale()); }
    void TearDown() override { std::locale::global(m_previous); }

private:
    std::locale m_previous;
};

} // namespace jsontest
