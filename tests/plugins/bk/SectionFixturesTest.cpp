// Each section of the Brimlok controller document, serialised from the
// records of a typical controller and compared with its expected file.

#include "DocumentFixture.h"

#include "plugins/family/bk/CountsSection.h"
#include "plugins/family/bk/FirmwareLimitsSection.h"
#include "plugins/family/bk/HardwareSection.h"
#include "plugins/family/bk/IdentitySection.h"
#include "plugins/family/bk/PropertiesSection.h"
#include "plugins/family/bk/SchedulesLinksSection.h"
#include "plugins/family/bk/SupportSection.h"
#include "plugins/family/common/HealthInterfacesSection.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace bktest {
namespace {

using namespace plugins::bk;

// Both writers add to the same properties object, so the fixture covers their joint output. The
// second also leaves the behaviour mode in the context, which is checked apart because the
// document comparison would not show it.
TEST(BKDocumentSections, IdentityPersonalityAndProfile)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    run.write(writeIdentity);
    run.write(writePersonalityAndProfile);
    EXPECT_TRUE(matchesFixture(run.properties, "identity.json"));
    EXPECT_EQ(run.context.behaviourMode, 2);
}

TEST(BKDocumentSections, HealthPciAndInterfaces)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    run.write(writeHealthAndInterfaces);
    EXPECT_TRUE(matchesFixture(run.properties, "health-interfaces.json"));
    // Asserted, not expected, because the next line indexes the first child request and must not
    // run on an empty list.
    ASSERT_EQ(access.childRequests.size(), 1u);
    EXPECT_TRUE(matchesFixture(access.childRequests[0], "health-request.json"));
}

TEST(BKDocumentSections, Counts)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    // fill is called directly, not through run.write, so that the result of writeCounts can be
    // checked. The section also leaves its status in run.response, compared below.
    fill(run.properties,
         [&](json::ObjectBuilder& properties) { EXPECT_TRUE(writeCounts(run.context, properties)); });
    EXPECT_TRUE(matchesFixture(run.properties, "counts.json"));
    EXPECT_TRUE(matchesFixture(run.response, "status-success.json"));
}

TEST(BKDocumentSections, SupportSecurityAndCluster)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    // Its output goes to run.properties and is not compared; only what it leaves in the context
    // matters to the section below, which is built in an object of its own.
    run.write(writeIdentity); // reads the manufacturing defaults
    json::Object section;
    fill(section, [&](json::ObjectBuilder& builder) { writeSupportSecurityCluster(run.context, builder); });
    EXPECT_TRUE(matchesFixture(section, "support.json"));
}

TEST(BKDocumentSections, FirmwareAndLimits)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    // Set by hand because writePersonalityAndProfile, which leaves the mode in the context, is not
    // run here. 2 is the value it gives for the typical controller.
    run.context.behaviourMode = 2;
    run.write(writeFirmwareAndLimits);
    EXPECT_TRUE(matchesFixture(run.properties, "firmware-limits.json"));
}

TEST(BKDocumentSections, Hardware)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    run.write(writeHardware);
    EXPECT_TRUE(matchesFixture(run.properties, "hardware.json"));
}

TEST(BKDocumentSections, RatesAndProperties)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    run.write(writeIdentity);
    json::Object section;
    // A separate object keeps the identity members written above out of the comparison with the
    // fixture.
    fill(section, [&](json::ObjectBuilder& builder) { EXPECT_TRUE(writeProperties(run.context, builder)); });
    EXPECT_TRUE(matchesFixture(section, "properties.json"));
}

TEST(BKDocumentSections, SchedulesAndLinks)
{
    FakeBKAccess access = typicalController();
    SectionRun run(access);
    json::Object value;
    fill(value, [&](json::ObjectBuilder& builder) {
        {
            // The inner block ends the life of this nested builder before writeLinks adds members
            // to its parent, so the links land beside "properties" and not while it is still open.
            json::ObjectBuilder properties = builder.AddObject("properties");
            writeSchedules(run.context, properties);
        }
        writeLinks(run.context, builder);
    });
    EXPECT_TRUE(matchesFixture(value, "schedules-links.json"));
}

} // namespace
} // namespace bktest
