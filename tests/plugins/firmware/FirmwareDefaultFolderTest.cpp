// The firmware folder of an installation whose configuration has no FW_DIR
// line: it lies in the install home, and uploads are taken there at once
// (the start's rewrite writes the default line; an upload once answered 500
// until the next start read it).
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

// The folder is not pinned: what the configuration gives stands.
class DefaultFolderTest : public FirmwareRequestTest {
protected:
    void pinFolder() override {}
};

TEST_F(DefaultFolderTest, TheFolderIsInTheInstallHomeAndUploadsAreTakenThere)
{
    EXPECT_EQ(firmwareFolder(), plugins::support::firmwareFolder());

    const std::string body = bodyFile(multipart("new.rom", "BKFWIMAGE-BYTES"));
    const Answer answer = upload(PREFIX + "/controllers/firmwares", body);
    EXPECT_EQ(200, answer.status) << text(answer.body);
    EXPECT_EQ(0, code(answer.body));
    ASSERT_EQ(1u, storedFiles().size());
    EXPECT_EQ(firmwareFolder(), plugins::support::firmwareFolder()) << "the folder the upload set";
    EXPECT_FALSE(exists(body));
}

} // namespace
