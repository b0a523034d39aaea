// The firmware folder of an installation whose configuration has no FW_DIR
// line: it lies in the install home, and an upload that cannot be
// registered keeps no image there (nor anywhere else).
#include "plugins/firmware/FirmwareRequests.h"

#include "plugins/support/FirmwareFiles.h"
#include "support/PluginTestSetUp.h"
#include "utils/Preferences.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace firmwaretest;

class NoFirmwareFolderLine : public ::testing::Environment {
public:
    void SetUp() override { testsupport::configurePluginTests(); }
};

::testing::Environment* const configuration = ::testing::AddGlobalTestEnvironment(new NoFirmwareFolderLine);

// The folder stays the one of the configuration: without the line it cannot
// be replaced.
class DefaultFolderTest : public FirmwareRequestTest {
protected:
    void pinFolder() override {}
};

TEST_F(DefaultFolderTest, TheFolderIsInTheInstallHomeAndAFailedUploadKeepsNoImage)
{
    EXPECT_EQ(firmwareFolder(), plugins::support::firmwareFolder());

    const std::string body = bodyFile(multipart("new.rom", "IMAGE-BYTES"));
    const Answer answer = upload(PREFIX + "/controllers/firmwares", body);
    // The folder cannot be set without the line: the upload is not registered.
    EXPECT_EQ(500, answer.status) << text(answer.body);
    EXPECT_EQ(R"({"status":[{"code":1,"description":"failure"}]})", text(answer.body));
    EXPECT_TRUE(storedFiles().empty()) << "the image of a failed upload stays";
    EXPECT_FALSE(exists(body));
}

} // namespace
