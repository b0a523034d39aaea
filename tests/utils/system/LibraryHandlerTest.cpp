/*
 * Tests loading shared libraries at run time through System, and fetching a command helper table
 * from them through CacheHelper. A library is loaded to a handle, exports are looked up by name on
 * that handle, and the handle is released last. Small libraries made for the tests cover an export
 * that works, one that is absent and one that throws.
 */
#include "utils/LibraryHandler.h"
#include "utils/CacheHelper.h"
#include "utils/System.h"

#include <gtest/gtest.h>

namespace {

// Has to match the signature of the getHelperInstance export, since the cast from a plain address
// is not checked.
typedef const _COMMAND_HELPER_INFO* (*TableFn)();

// Loads a library for one test and releases it after.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const char* path)
        : m_handle(utils::System::get_instance()->getLibraryHandler(path))
    {
    }
    ~LoadedLibrary()
    {
        // A failed load leaves a null handle, for which unLoadLibrary would answer 1, so there is
        // nothing to release.
        if (m_handle != nullptr) {
            utils::System::get_instance()->unLoadLibrary(m_handle);
        }
    }
    void* handle() const { return m_handle; }

private:
    void* m_handle;
};

} // namespace

TEST(LibraryHandler, LoadsFindsExportsAndReleases)
{
    utils::System* system = utils::System::get_instance();
    void* handle = system->getLibraryHandler(ORVIK_TEST_PLAIN_LIBRARY);
    ASSERT_NE(nullptr, handle);
    auto getID = reinterpret_cast<int (*)()>(system->getLibraryProcessAddress(handle, "getID"));
    ASSERT_NE(nullptr, getID);
    EXPECT_EQ(7, getID());
    // A missing export gives null and leaves the handle valid, so the release below still answers
    // 0.
    EXPECT_EQ(nullptr, system->getLibraryProcessAddress(handle, "getHelperInstance"));
    EXPECT_EQ(0, system->unLoadLibrary(handle));
}

TEST(LibraryHandler, FailuresAnswerNullOrOne)
{
    utils::System* system = utils::System::get_instance();
    EXPECT_EQ(nullptr, system->getLibraryHandler("/nonexistent/libNothing.so"));
    EXPECT_EQ(nullptr, system->getLibraryHandler("libOrvikNoSuchLibrary.so"));
    EXPECT_EQ(nullptr, system->getLibraryProcessAddress(nullptr, "getID"));
    EXPECT_EQ(1, system->unLoadLibrary(nullptr));
    EXPECT_EQ(utils::LibraryHandler::get_instance(), utils::LibraryHandler::get_instance());
}

TEST(CacheHelper, FindsTheTableAfreshOnEveryCall)
{
    // Declared first so that the library stays loaded until the test ends; the table pointers
    // compared below come from its code.
    LoadedLibrary library(ORVIK_TEST_HELPER_LIBRARY);
    ASSERT_NE(nullptr, library.handle());
    auto direct = reinterpret_cast<TableFn>(
        utils::System::get_instance()->getLibraryProcessAddress(library.handle(), "getHelperInstance"));
    ASSERT_NE(nullptr, direct);

    utils::CacheHelper* helper = utils::CacheHelper::get_instance();
    const _COMMAND_HELPER_INFO* table = helper->getCommandHelperInstance(library.handle());
    EXPECT_NE(nullptr, table);
    // Comparing addresses works because the export hands out the same table on each call.
    EXPECT_EQ(direct(), table);
    EXPECT_EQ(table, helper->getCommandHelperInstance(library.handle()));
}

TEST(CacheHelper, NoHandleNoExportOrAThrowingExportGiveNull)
{
    utils::CacheHelper* helper = utils::CacheHelper::get_instance();
    EXPECT_EQ(nullptr, helper->getCommandHelperInstance(nullptr));

    LoadedLibrary plain(ORVIK_TEST_PLAIN_LIBRARY);
    ASSERT_NE(nullptr, plain.handle());
    EXPECT_EQ(nullptr, helper->getCommandHelperInstance(plain.handle()));

    // The exception raised inside the export must be caught by CacheHelper and turned into null;
    // if it escaped, this test would fail.
    LoadedLibrary throwing(ORVIK_TEST_THROWING_LIBRARY);
    ASSERT_NE(nullptr, throwing.handle());
    EXPECT_EQ(nullptr, helper->getCommandHelperInstance(throwing.handle()));
}
