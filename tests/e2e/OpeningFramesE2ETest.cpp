// The refusals of a bad target end to end: the real program behind nginx
// over the controller simulator (fixtures/id-matrix-hardware.json), one
// route of each resource that opens its requests with the target frame (and
// of the virtual-drive and drive-group resources made of the handler steps),
// sent the bad targets one at a time (an empty server id; a controller id
// that is no decimal, past 16 bits, or that names no controller; an element
// id that is no decimal, past its identifier's range, or that names no
// element), each answer pinned whole: its HTTP status and its body, byte for
// byte.
//
// Each resource keeps its own answers (a 404 or a 400, 69633 or 5002 or
// 69637, the command's failure for an element the controller does not have);
// the table holds what every one of them answers, so that a change to the
// frame they share changes none of them.
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ESessions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using e2e::HttpResponse;

// One bad target of one route and what it answers.
struct Case {
    const char* path; // as sent, after the URI prefix
    long status;
    const char* body; // after the line break every answer's body begins with
};

// What comes before the document in every body the server writes.
const std::string BODY_HEAD = "\r\n";

// The routes, with their fills: controller 0, virtual drive 2, drive 10,
// drive group 2 and phy 2 are elements of the hardware file; 254 names none.
const std::vector<Case> CASES = {
    // An empty server id is answered by the request core before any frame.
    {"/servers//controllers/0/operations/PATROL-READ", 410, R"({})"},
    // The controller operations' frame (the PATROL-READ descriptor).
    {"/servers/0/controllers/1a/operations/PATROL-READ", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/operations/PATROL-READ", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/operations/PATROL-READ", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    // Its policy that answers a bad controller 400 {69637} (BEHAVIOR).
    {"/servers/0/controllers/1a/operations/BEHAVIOR", 400, R"({
	"status" : [
		{
			"code" : 69637,
			"description" : "failure"
		}
	]
})"},
    {"/servers/0/controllers/254/operations/BEHAVIOR", 400, R"({
	"status" : [
		{
			"code" : 69637,
			"description" : "failure"
		}
	]
})"},

    // The virtual-drive operations' frame (the LOCATE descriptor).
    {"/servers/0/controllers/1a/virtualdrives/2/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/virtualdrives/2/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/virtualdrives/2/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/2a/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/256/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/254/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack.\n Operation Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/virtualdrives/254/operations/LOCATE\n Element Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/virtualdrives/254"
		}
	]
})"},
    // Its policy that answers 5002 (the BACKGROUND-CONSISTENCY-CHECK descriptor).
    {"/servers/0/controllers/0/virtualdrives/2a/operations/BACKGROUND-CONSISTENCY-CHECK", 404, R"({
	"status" : [
		{
			"code" : 5002,
			"description" : "Invalid URI Parameter"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/256/operations/BACKGROUND-CONSISTENCY-CHECK", 404, R"({
	"status" : [
		{
			"code" : 5002,
			"description" : "Invalid URI Parameter"
		}
	]
})"},

    // The drive operations' opening (the LOCATE descriptor).
    {"/servers/0/controllers/1a/physicalDevices/10/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/physicalDevices/10/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/physicalDevices/10/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/physicalDevices/1a/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/physicalDevices/65536/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/physicalDevices/254/operations/LOCATE", 404, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack.\n Operation Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/254/operations/LOCATE\n Element Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/254"
		}
	]
})"},

    // The drive-group operations' target (the MIGRATION and HIDE descriptors).
    {"/servers/0/controllers/1a/drivegroups/2/operations/MIGRATION", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/drivegroups/2/operations/MIGRATION", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/drivegroups/2/operations/MIGRATION", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/2a/operations/MIGRATION", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/4294967296/operations/MIGRATION", 404, R"({
	"status" : [
		{
			"code" : 69637,
			"description" : "failure"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/254/operations/MIGRATION", 404, R"({
	"status" : [
		{
			"code" : 69637,
			"description" : "failure"
		}
	]
})"},
    {"/servers/0/controllers/1a/drivegroups/2/operations/HIDE", 404, R"({
	"status" : [
		{
			"code" : 69637,
			"description" : "failure"
		}
	]
})"},
    {"/servers/0/controllers/254/drivegroups/2/operations/HIDE", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},

    // The handler steps of the virtual-drive resources (one virtual drive).
    {"/servers/0/controllers/1a/virtualdrives/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/virtualdrives/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/virtualdrives/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/2a", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/256", 200, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack. Element Details : Logical Drive"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/254", 200, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack. Element Details : Logical Drive"
		}
	]
})"},

    // The handler steps' other openings: the member drives, the lists and
    // the associated drives of virtual drives, the older paths.
    {"/servers/0/controllers/1a/virtualdrives/2/physicalDevices", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/virtualdrives/2/physicalDevices", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/2a/physicalDevices", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/virtualdrives", 404, R"({
	"values" : [],
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/virtualdrives", 404, R"({
	"values" : [],
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/virtualdrives", 404, R"({
	"values" : [],
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/virtualdrives/2/virtualDrives", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/4294967296/virtualDrives", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/virtualdrives/256/virtualDrives", 200, R"({})"},
    {"/servers/0/controllers/1a/virtualdrives1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/4294967296/virtualdrives1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/virtualdrives1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/virtualdrives/2/operations1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/virtualdrives/2/operations1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/controller/1a/logicaldrives", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/controller/65536/logicaldrives", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/controller/1a/logicaldrive/2", 200, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/controller/0/logicaldrive/2a", 200, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/controller/0/logicaldrive/254", 404, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack.\n Operation Details : /veltrax/storage/bk/api/1.0/controller/0/logicaldrive/254\n Element Details : /veltrax/storage/bk/api/1.0/controller/0/logicaldrive/254"
		}
	]
})"},

    // The drive-group resources: one drive group, the list, the free
    // spaces, the configuration service and the member lists.
    {"/servers/0/controllers/1a/drivegroups/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/drivegroups/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/254", 400, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack.\n Operation Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/254\n Element Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/254"
		}
	]
})"},
    {"/servers/0/controllers/1a/drivegroups", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/drivegroups", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/drivegroups/2/freespaces/2048", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/2a/freespaces/2048", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/2/freespaces/1a", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/2/freespaces/4294967296", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/freespaces/2048", 200, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/freespaces/1a", 200, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/freespaces", 200, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/freespaces", 200, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/drivegroups/2/freespaces", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/2a/freespaces", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/4294967296/freespaces", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/driveGroups/2/configurationservice", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/driveGroups/4294967296/configurationservice", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/1a/drivegroups/2/physicaldevices1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/drivegroups/2a/physicaldevices1", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/drivegroups/2/spares", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},

    // The foreign configurations' frame (the scan).
    {"/servers/0/controllers/1a/foreignconfiguration", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/foreignconfiguration", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/foreignconfiguration", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},

    // The phys' start (one phy).
    {"/servers/0/controllers/1a/phys/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536/phys/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254/phys/2", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/phys/2a", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/phys/2147483648", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/0/phys/254", 400, R"({
	"status" : [
		{
			"code" : 69634,
			"description" : "Requested element not found in the stack.\n Operation Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/phys/254\n Element Details : /veltrax/storage/bk/api/1.0/servers/0/controllers/0/phys/254"
		}
	]
})"},

    // The controller's target (the controller document).
    {"/servers/0/controllers/1a", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/65536", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
    {"/servers/0/controllers/254", 404, R"({
	"status" : [
		{
			"code" : 69633,
			"description" : "Schema validation error"
		}
	]
})"},
};

// A row of the table above for `answer` of `path`.
std::string row(const std::string& path, const HttpResponse& answer)
{
    std::string body = answer.body;
    if (body.compare(0, BODY_HEAD.size(), BODY_HEAD) == 0) {
        body.erase(0, BODY_HEAD.size());
    }
    return "{\"" + path + "\", " + std::to_string(answer.status) + ", R\"(" + body + ")\"},";
}

class OpeningFramesE2E : public e2e::SimulatedSessionsTest {
protected:
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        e2e::ServerOptions options = sessionOptions();
        options.files["conf/drovexsim.json"] = std::string(ORVIK_E2E_FIXTURES) + "/id-matrix-hardware.json";
        startServer(options);
    }
};

TEST_F(OpeningFramesE2E, EveryBadTargetIsAnsweredAsBefore)
{
    for (const Case& c : CASES) {
        const HttpResponse answer = full("GET", c.path);
        EXPECT_TRUE(answer.status == c.status && answer.body == BODY_HEAD + c.body)
            << "answered:\n    " << row(c.path, answer);
    }
}

} // namespace
