/*
 * Checks the text that the exception classes build and the handlers they are caught by. Exceptions
 * are made with a file, a line number and a message, and what() is compared whole against the
 * "File : … Line : … Exception : …" form. The status exceptions are then thrown past a handler of
 * the sibling type, so a wrong base class shows up as a failure.
 */
#include "utils/Exceptions.h"

#include <gtest/gtest.h>

namespace {

TEST(Exceptions, AppExceptionRendersFileLineAndMessage)
{
    try {
        throw utils::AppException("utils/Preferences.cpp", 1569, "cannot open file");
    } catch (const std::exception& e) {
        EXPECT_STREQ("File : utils/Preferences.cpp Line : 1569 Exception : cannot open file", e.what());
    }
    utils::AppException empty("a.cpp", 0, "");
    EXPECT_STREQ("File : a.cpp Line : 0 Exception : ", empty.what());
    // 4294967295 is the largest 32-bit unsigned value; a line number kept as a signed int would
    // print as -1.
    utils::AppException big("a.cpp", 4294967295u, "m");
    EXPECT_STREQ("File : a.cpp Line : 4294967295 Exception : m", big.what());
}

// The build folder (inside the source tree or not) does not show in the
// path an exception of the program names.
TEST(Exceptions, ASourcePathIsRelativeToTheSourceRoot)
{
    const utils::AppException here(__FILE__, 3, "m");
    EXPECT_STREQ("File : tests/utils/ExceptionsTest.cpp Line : 3 Exception : m", here.what());
}

TEST(Exceptions, StatusExceptionsKeepCodeMessageAndTextThroughCopies)
{
    try {
        throw utils::PluginException("p.cpp", 12, "Controller not found", 5057);
    } catch (utils::InputException&) {
        FAIL() << "a plugin exception must not be caught as input";
    } catch (utils::PluginException& e) {
        utils::PluginException copy(e);
        EXPECT_EQ(5057, copy.getErrorStatusCode());
        EXPECT_EQ("Controller not found", copy.getErrorStatusMessage());
        EXPECT_STREQ("File : p.cpp Line : 12 Exception : Controller not found", copy.what());
        // Reading through the base class shows that the copy still answers with its own text.
        const std::exception& base = copy;
        EXPECT_STREQ(copy.what(), base.what());
    }

    try {
        throw utils::InputException("i.cpp", 7, "bad body");
    } catch (utils::PluginException&) {
        FAIL() << "an input exception must not be caught as a plugin exception";
    } catch (utils::AppException& e) {
        // The cast to a reference throws std::bad_cast for another type, which fails the test.
        auto& input = dynamic_cast<utils::InputException&>(e);
        EXPECT_EQ(2, input.getErrorStatusCode());
        EXPECT_EQ("bad body", input.getErrorStatusMessage());
        EXPECT_STREQ("File : i.cpp Line : 7 Exception : bad body", e.what());
    }
}

} // namespace
