// The member walk: docs/API.md's example bodies of the write routes, each
// member mutated in turn, against the real program behind nginx over the
// simulated default hardware with a full-access session and the simulator's
// trace. The routes whose bodies the guide gives only in its text (the
// flashes, the test mail, the managed servers, the expansion) are walked
// with requests of the walk's own, each over a subject the walk gives it:
// an upload, an SMTP server, this server found by discovery in a private
// network, a virtual drive with free space beside it, a VMware host whose
// CIM server the load of its agent reaches (its request log shows what
// reached it).
//
// Each example is first sent as it stands, over the hardware as it comes
// (after the example PREPARED names, where it stands on what an earlier one
// leaves): it succeeds, or its variants are not walked and the walk fails.
// Then, for every member its body holds (objects walked through, arrays
// through every element) the walk sends the body with that member
//
//   - of every other JSON kind: a truth value, a number, a text, null, "",
//     [] and {} (a value the example already holds is left out),
//   - when it is a number n: its negative; n + 0.25, n + 0.5 and n + 0.9999;
//     the tiny 5e-324 and 1e-300; 65536 + n, 4294967296 + n; the huge 1e300
//     and 1e400,
//   - when it is a text: the text followed by a NUL, a CR or an LF and more,
//   - removed;
//
// then the request without a body and with bodies that are no object. Each
// variant answers a 4xx with a status object whose code is not 0, and the
// simulator's trace shows no command that changes anything (nor do the
// documents a route without controller commands writes, in STATE_READS),
// unless VALID names the variant as a request of its own, with its reason:
// then it answers a success, the commands it sends are exactly those of the
// request its row names (the example itself, or the body with the value the
// variant stands for), and the element's document reads back as that
// request leaves it (or, for a variant of its own, holds what SHOWS says).
//
// A variant that changed something is undone before the next: the
// simulator reloads its hardware and the server starts anew over it. The
// walk runs one route family per ctest entry (ORVIK_MEMBER_WALK_FAMILY,
// memberwalk.cmake), the entries side by side, and prints its counts:
// requests, routes, variants, refusals, and each variant still allowed with
// its reason.
#include "compat/slp/PrivateNetwork.h"
#include "e2e/support/E2EApiGuide.h"
#include "e2e/support/E2ECimHost.h"
#include "e2e/support/E2EFirmwareImages.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ERestoredServer.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"

#include "plugins/eventmonitoring/smtp/SmtpTestServer.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using e2e::GuideExample;
using e2e::HttpResponse;
using e2e::Route;

// The write routes whose examples the walk does not mutate, and why.
const std::map<std::string, std::string> NOT_WALKED = {
    {"POST /servers/{server_id}/login", "credentials: the login's own tests walk them"},
    {"DELETE /servers/{server_id}/login", "ends the walk's own session"},
    {"POST /servers/{server_id}/batch", "each sub-request is its own route's"},
    {"POST /controllers/firmwares", "an upload: a file, not the members of a JSON body"},
    {"POST /servers/{server_id}/operations/upload-file", "an upload: a file, not the members of a JSON body"},
    {"PUT /controller/{controller_id}/firmware/{file_id}",
     "flashes nothing: it reads no body and answers that it does nothing, with the flash that does"},
    // Not shown in the guide (its "Not shown here"): the server's own,
    // reached in process only, or needing what the simulator lacks.
    {"PUT /event_", "in process only"},
    {"POST /user_", "in process only"},
    {"DELETE /user_", "in process only"},
    {"POST /servers/{server_id}/controllers/{controller_id}/setTime", "in process only"},
    {"POST /rollback", "reads no body"},
    {"POST /servers/{server_id}/controllers/{controller_id}/lanes/{lane_id}/operations/LANE-SPEED",
     "the default hardware lists no PCIe lanes"},
    {"POST /servers/{server_id}/controllers/{controller_id}/operations/BEHAVIOR",
     "no controller of the default hardware offers a behaviour change (its descriptor's isAllowed)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/operations/PERSONALITY",
     "no controller of the default hardware offers a personality change (its descriptor's isAllowed)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/operations/PINNED-CACHE",
     "no controller of the default hardware holds pinned cache to discard (its descriptor's isAllowed)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "COPYBACK",
     "no drive of the guide's default hardware is offered a copyback there (its descriptor's isAllowed)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
     "TORVANE",
     "no controller of the default hardware offers the SSD cache to a virtual drive (its descriptor's "
     "isAllowed)"},
    {"POST /servers/{server_id}/controllers/{controller_id}/drivegroups/{drivegroup_id}/operations/SECURITY",
     "the default hardware has no self-encrypting drive: no drive group's descriptor offers security"},
    {"POST /servers/{server_id}/controllers/{controller_id}/physicalDevices/{physical_device_id}/operations/"
     "INITIALIZATION",
     "the default hardware has no exposed drive"},
    {"POST /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}/operations/"
     "BACKGROUND-CONSISTENCY-CHECK",
     "no background initialization runs on the default hardware"},
};

// A variant the walk does not send, one line each. (Member "" is the whole
// body; variant "" is every variant of the member.)
struct Known {
    const char* routeEnd;
    const char* member;
    const char* variant;
};

// A variant that is a request of its own: the reason, and the body whose
// commands it sends ("" for the example's own).
struct Valid {
    const char* routeEnd;
    const char* member;
    const char* variant; // "" for every variant of the member
    const char* reason;
    const char* sameAs;            // "=": the variant itself
    const char* exampleHolds = ""; // the row is only for the examples whose body holds this
};
const Valid VALID[] = {
    {"/bk/controller/{controller_id}/cacheableLogicalDrives", "ldList", "[]",
     "ldList is the whole list of the virtual drives the SSD cache takes: [] makes none of them cacheable",
     "="},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate.rebuildPercentage", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate.patrolReadPercentage", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate.bgiPercentage", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate.ccPercentage", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate.reconPercentage", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "abortConsistencyCheckOnError", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)",
     "{\"operationRate\": {\"rebuildPercentage\": 30, \"patrolReadPercentage\": 30, \"bgiPercentage\": 30, "
     "\"ccPercentage\": 30, \"reconPercentage\": 30}, \"abortConsistencyCheckOnError\": false, "
     "\"enableSSDAutoCopyBackOnSMARTError\": true, \"powerSaving\": {\"enableSpinDownUnconfigured\": true, "
     "\"enableSpinDownHS\": true, \"spinDownTimeInMin\": 30}}",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "enableSSDAutoCopyBackOnSMARTError", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)",
     "{\"operationRate\": {\"rebuildPercentage\": 30, \"patrolReadPercentage\": 30, \"bgiPercentage\": 30, "
     "\"ccPercentage\": 30, \"reconPercentage\": 30}, \"abortConsistencyCheckOnError\": true, "
     "\"enableSSDAutoCopyBackOnSMARTError\": false, \"powerSaving\": {\"enableSpinDownUnconfigured\": true, "
     "\"enableSpinDownHS\": true, \"spinDownTimeInMin\": 30}}",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "powerSaving", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)",
     "{\"operationRate\": {\"rebuildPercentage\": 30, \"patrolReadPercentage\": 30, \"bgiPercentage\": 30, "
     "\"ccPercentage\": 30, \"reconPercentage\": 30}, \"abortConsistencyCheckOnError\": true, "
     "\"enableSSDAutoCopyBackOnSMARTError\": true, \"powerSaving\": {\"enableSpinDownUnconfigured\": false, "
     "\"enableSpinDownHS\": true, \"spinDownTimeInMin\": 30}}",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "powerSaving.enableSpinDownUnconfigured",
     "removed", "absent: the controller's value stays (the default hardware holds the example's values)",
     "{\"operationRate\": {\"rebuildPercentage\": 30, \"patrolReadPercentage\": 30, \"bgiPercentage\": 30, "
     "\"ccPercentage\": 30, \"reconPercentage\": 30}, \"abortConsistencyCheckOnError\": true, "
     "\"enableSSDAutoCopyBackOnSMARTError\": true, \"powerSaving\": {\"enableSpinDownUnconfigured\": false, "
     "\"enableSpinDownHS\": true, \"spinDownTimeInMin\": 30}}",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "powerSaving.enableSpinDownHS", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "powerSaving.spinDownTimeInMin", "removed",
     "absent: the controller's value stays (the default hardware holds the example's values)", "",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "powerSaving", "{}",
     "an empty powerSaving names none of its values: the other members are written",
     "{\"operationRate\": {\"rebuildPercentage\": 30, \"patrolReadPercentage\": 30, \"bgiPercentage\": 30, "
     "\"ccPercentage\": 30, \"reconPercentage\": 30}, \"abortConsistencyCheckOnError\": true, "
     "\"enableSSDAutoCopyBackOnSMARTError\": true, \"powerSaving\": {\"enableSpinDownUnconfigured\": false, "
     "\"enableSpinDownHS\": true, \"spinDownTimeInMin\": 30}}",
     "rebuildPercentage"},
    {"PUT /servers/{server_id}/controllers/{controller_id}", "operationRate", "{}",
     "an empty operationRate names none of its rates: the other members are written", "",
     "rebuildPercentage"},
    {"/controllers/{controller_id}/operations/PATROL-READ", "parameters.maxConcurrency", "removed",
     "absent: the schedule keeps the controller's concurrency (4 on the default hardware)",
     "{\"action\": \"SCHEDULE\", \"parameters\": {\"mode\": \"AUTO\", \"maxConcurrency\": 4, \"interval\": "
     "\"WEEKLY\", \"excludeVirtualDrives\": []}}"},
    {"/controllers/{controller_id}/operations/PATROL-READ", "parameters.interval", "removed",
     "absent: the schedule keeps the controller's value (the example's on the default hardware)", ""},
    {"/controllers/{controller_id}/operations/PATROL-READ", "parameters.excludeVirtualDrives", "removed",
     "absent: the schedule keeps the controller's value (the example's on the default hardware)", ""},
    {"/virtualdrives/{virtualdrive_id}/operations/LOCATE", "parameters", "removed",
     "no locate time: 0, the controller's own",
     "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 0}}"},
    {"/virtualdrives/{virtualdrive_id}/operations/LOCATE", "parameters", "{}",
     "no locate time: 0, the controller's own",
     "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 0}}"},
    {"/virtualdrives/{virtualdrive_id}/operations/LOCATE", "parameters.locateTimeInSec", "removed",
     "no locate time: 0, the controller's own",
     "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 0}}"},
    {"/energypack/operations/LEARN", "parameters.delayInHours", "removed",
     "absent: the controller's delay stays (0 on the default hardware)",
     "{\"action\": \"SCHEDULE\", \"parameters\": {\"mode\": \"AUTO\", \"interval\": {\"value\": 4, \"unit\": "
     "\"WEEK\"}, \"delayInHours\": 0}}"},
    {"/energypack/operations/LEARN", "parameters.interval", "removed",
     "absent: the controller's value stays (the example's on the default hardware)", ""},
    {"/energypack/operations/LEARN", "parameters.interval.value", "removed",
     "absent: the controller's value stays (the example's on the default hardware)", ""},
    {"/energypack/operations/LEARN", "parameters.interval", "{}",
     "an interval without a value: the controller's stays", ""},
    {"/energypack/operations/LEARN", "parameters.interval.value", "n+0.25",
     "a fraction of a week is its seconds (4.25 weeks)", "="},
    {"/energypack/operations/LEARN", "parameters.interval.value", "n+0.5",
     "a fraction of a week is its seconds (4.5 weeks)", "="},
    {"/server/operations/REPORT", "", "no body", "the route reads no body: without one it is its example",
     ""},
    {"/event/operations/REPORT", "", "no body", "the route reads no body: without one it is its example", ""},
    {"POST /forcecache", "", "no body", "the route reads no body: without one it is its example", ""},
    {"/selectivecache", "", "no body", "the route reads no body: without one it is its example", ""},
    {"/controllers/{controller_id}/operations/SECURITY", "parameters.securityKeyId", "removed",
     "an optional text: absent, the field is sent empty",
     "{\"action\": \"ENABLE\", \"parameters\": {\"mode\": \"LKM\", \"securityKeyId\": \"\", \"securityKey\": "
     "\"Guide-Key-2024!\", \"passPhrase\": \"Guide-Pass-2024!\"}}"},
    {"/controllers/{controller_id}/operations/SECURITY", "parameters.securityKeyId", "\"\"",
     "an optional text: empty, as when absent",
     "{\"action\": \"ENABLE\", \"parameters\": {\"mode\": \"LKM\", \"securityKey\": \"Guide-Key-2024!\", "
     "\"passPhrase\": \"Guide-Pass-2024!\"}}"},
    {"/controllers/{controller_id}/operations/SECURITY", "parameters.securityKey", "removed",
     "an optional text: absent, the field is sent empty",
     "{\"action\": \"ENABLE\", \"parameters\": {\"mode\": \"LKM\", \"securityKeyId\": \"guide-key-1\", "
     "\"securityKey\": \"\", \"passPhrase\": \"Guide-Pass-2024!\"}}"},
    {"/controllers/{controller_id}/operations/SECURITY", "parameters.securityKey", "\"\"",
     "an optional text: empty, as when absent",
     "{\"action\": \"ENABLE\", \"parameters\": {\"mode\": \"LKM\", \"securityKeyId\": \"guide-key-1\", "
     "\"passPhrase\": \"Guide-Pass-2024!\"}}"},
    {"/controllers/{controller_id}/operations/SECURITY", "parameters.passPhrase", "removed",
     "an optional text: absent, the field is sent empty",
     "{\"action\": \"ENABLE\", \"parameters\": {\"mode\": \"LKM\", \"securityKeyId\": \"guide-key-1\", "
     "\"securityKey\": \"Guide-Key-2024!\", \"passPhrase\": \"\"}}"},
    {"/controllers/{controller_id}/operations/SECURITY", "parameters.passPhrase", "\"\"",
     "an optional text: empty, as when absent",
     "{\"action\": \"ENABLE\", \"parameters\": {\"mode\": \"LKM\", \"securityKeyId\": \"guide-key-1\", "
     "\"securityKey\": \"Guide-Key-2024!\"}}"},
    {"/physicalDevices/{physical_device_id}/operations/LOCATE", "parameters", "removed",
     "no locate time: 0, the controller's own",
     "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 0}}"},
    {"/physicalDevices/{physical_device_id}/operations/LOCATE", "parameters.locateTimeInSec", "removed",
     "no locate time: 0, the controller's own",
     "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 0}}"},
    {"/physicalDevices/{physical_device_id}/operations/LOCATE", "parameters", "{}",
     "no locate time: 0, the controller's own",
     "{\"action\": \"START\", \"parameters\": {\"locateTimeInSec\": 0}}"},
    {"/controllers/{controller_id}/operations/CONSISTENCY-CHECK", "parameters.maxConcurrency", "removed",
     "AUTO without its concurrency sends the schedule as the controller holds it, as AUTO alone does",
     "{\"action\": \"SCHEDULE\", \"parameters\": {\"mode\": \"AUTO\"}}"},
    {"/controllers/{controller_id}/operations/CONSISTENCY-CHECK", "parameters.interval", "removed",
     "absent: the schedule keeps the controller's interval (MONTHLY on the default hardware)",
     "{\"action\": \"SCHEDULE\", \"parameters\": {\"mode\": \"AUTO\", \"maxConcurrency\": 2, \"interval\": "
     "\"MONTHLY\", \"excludeVirtualDrives\": []}}"},
    {"/controllers/{controller_id}/operations/CONSISTENCY-CHECK", "parameters.excludeVirtualDrives",
     "removed", "absent: the schedule keeps the controller's value (the example's, on the default hardware)",
     ""},
    {"/controllers/{controller_id}/virtualdrives", "parameters[0].spares", "removed",
     "no spares, as the example's []", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newSpares", "removed",
     "no spares, as the example's []", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]", "\"\"",
     "an entry of spanDrives stands for one span whatever it holds", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]", "\"x\"",
     "an entry of spanDrives stands for one span whatever it holds", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]", "7",
     "an entry of spanDrives stands for one span whatever it holds", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]", "[]",
     "an entry of spanDrives stands for one span whatever it holds", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]", "null",
     "an entry of spanDrives stands for one span whatever it holds", ""},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.spanDrives[0]", "true",
     "an entry of spanDrives stands for one span whatever it holds", ""},
    {"/controllers/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].name", "removed",
     "a virtual drive without a name, as with an empty one",
     "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [2]}, "
     "\"virtualDrives\": [{\"name\": \"\", \"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}], "
     "\"spares\": []}]}"},
    {"/controllers/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].name", "\"\"",
     "a virtual drive without a name, as with none given",
     "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [2]}, "
     "\"virtualDrives\": [{\"size\": {\"storage\": {\"value\": 1, \"unit\": \"GB\"}}}], \"spares\": []}]}"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newVirtualDrives[0].name", "removed",
     "a virtual drive without a name, as with an empty one",
     "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [{}]}, "
     "\"newVirtualDrives\": [{\"name\": \"\", \"size\": {\"storage\": {\"value\": 10, \"unit\": \"GB\"}}, "
     "\"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}], \"newSpares\": []}]}"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newVirtualDrives[0].name", "\"\"",
     "a virtual drive without a name, as with none given",
     "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [{}]}, "
     "\"newVirtualDrives\": [{\"size\": {\"storage\": {\"value\": 10, \"unit\": \"GB\"}}, \"stripeSize\": "
     "{\"value\": 64, \"unit\": \"KB\"}}], \"newSpares\": []}]}"},
    {"PUT /servers/{server_id}/controllers/{controller_id}/virtualdrives/{virtualdrive_id}", "name", "\"\"",
     "an empty name clears the virtual drive's name", "{\"name\": \"\"}"},
    {"/controller/{controller_id}/logicaldrive/{logicaldrive_id}", "name", "\"\"",
     "an empty name clears the logical drive's name", "{\"name\": \"\", \"writePolicy\": \"1\"}"},
    {"/controllers/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].size.storage.value",
     "n+0.25", "a size may hold a fraction of its unit: 1.25 GB is 1280 MB",
     "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [2]}, "
     "\"virtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 1280, \"unit\": "
     "\"MB\"}}}], \"spares\": []}]}"},
    {"/controllers/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].size.storage.value",
     "n+0.5", "a size may hold a fraction of its unit: 1.5 GB is 1536 MB",
     "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [2]}, "
     "\"virtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 1536, \"unit\": "
     "\"MB\"}}}], \"spares\": []}]}"},
    {"/controllers/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].size.storage.value",
     "removed", "no size value: 0, the largest the drives give",
     "{\"parameters\": [{\"driveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [2]}, "
     "\"virtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 0, \"unit\": \"GB\"}}}], "
     "\"spares\": []}]}"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newVirtualDrives[0].size.storage.value",
     "n+0.25", "a size may hold a fraction of its unit: 10.25 GB is 10496 MB",
     "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [{}]}, "
     "\"newVirtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 10496, \"unit\": "
     "\"MB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}], \"newSpares\": []}]}"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newVirtualDrives[0].size.storage.value",
     "n+0.5", "a size may hold a fraction of its unit: 10.5 GB is 10752 MB",
     "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [{}]}, "
     "\"newVirtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 10752, \"unit\": "
     "\"MB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}], \"newSpares\": []}]}"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newVirtualDrives[0].size.storage.value",
     "removed", "no size value: 0, the largest the drives give",
     "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [{}]}, "
     "\"newVirtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 0, \"unit\": "
     "\"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": \"KB\"}}], \"newSpares\": []}]}"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newVirtualDrives[0].stripeSize", "removed",
     "no stripe size: the controller's default stripe (256 KB)",
     "{\"parameters\": [{\"newDrivedriveGroup\": {\"raidLevel\": \"1\", \"physicalDevices\": "
     "[\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/20\", "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/physicalDevices/21\"], \"spanDrives\": [{}]}, "
     "\"newVirtualDrives\": [{\"name\": \"guide\", \"size\": {\"storage\": {\"value\": 10, \"unit\": "
     "\"GB\"}}, \"stripeSize\": {\"value\": 256, \"unit\": \"KB\"}}], \"newSpares\": []}]}"},
    {"POST /controller/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].name", "removed",
     "a virtual drive without a name, as with an empty one",
     "{\"parameters\": [{\"freeSpace\": "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/4/freespaces/0\", \"virtualDrives\": "
     "[{\"name\": \"\", \"size\": {\"storage\": {\"value\": 5, \"unit\": \"GB\"}}, \"stripeSize\": "
     "{\"value\": 64, \"unit\": \"KB\"}}]}]}"},
    {"POST /controller/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].name", "\"\"",
     "a virtual drive without a name, as with none given",
     "{\"parameters\": [{\"freeSpace\": "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/4/freespaces/0\", \"virtualDrives\": "
     "[{\"size\": {\"storage\": {\"value\": 5, \"unit\": \"GB\"}}, \"stripeSize\": {\"value\": 64, \"unit\": "
     "\"KB\"}}]}]}"},
    {"POST /controller/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].size.storage.value",
     "n+0.25", "a size may hold a fraction of its unit: 5.25 GB is 5376 MB",
     "{\"parameters\": [{\"freeSpace\": "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/4/freespaces/0\", \"virtualDrives\": "
     "[{\"name\": \"guide2\", \"size\": {\"storage\": {\"value\": 5376, \"unit\": \"MB\"}}, \"stripeSize\": "
     "{\"value\": 64, \"unit\": \"KB\"}}]}]}"},
    {"POST /controller/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].size.storage.value",
     "n+0.5", "a size may hold a fraction of its unit: 5.5 GB is 5632 MB",
     "{\"parameters\": [{\"freeSpace\": "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/4/freespaces/0\", \"virtualDrives\": "
     "[{\"name\": \"guide2\", \"size\": {\"storage\": {\"value\": 5632, \"unit\": \"MB\"}}, \"stripeSize\": "
     "{\"value\": 64, \"unit\": \"KB\"}}]}]}"},
    {"POST /controller/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].size.storage.value",
     "removed", "no size value: 0, the largest the free space gives",
     "{\"parameters\": [{\"freeSpace\": "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/4/freespaces/0\", \"virtualDrives\": "
     "[{\"name\": \"guide2\", \"size\": {\"storage\": {\"value\": 0, \"unit\": \"GB\"}}, \"stripeSize\": "
     "{\"value\": 64, \"unit\": \"KB\"}}]}]}"},
    {"POST /controller/{controller_id}/virtualdrives", "parameters[0].virtualDrives[0].stripeSize", "removed",
     "no stripe size: the controller's default stripe (256 KB)",
     "{\"parameters\": [{\"freeSpace\": "
     "\"/veltrax/storage/bk/api/1.0/servers/0/controllers/0/drivegroups/4/freespaces/0\", \"virtualDrives\": "
     "[{\"name\": \"guide2\", \"size\": {\"storage\": {\"value\": 5, \"unit\": \"GB\"}}, \"stripeSize\": "
     "{\"value\": 256, \"unit\": \"KB\"}}]}]}"},
    {"/alertConfiguration", "actions[0].type", "\"\"",
     "an action of another type is stored as sent and raises nothing", "="},
    {"/alertConfiguration", "actions[0].to", "[]",
     "an e-mail action without recipients, as the factory file's: stored without them", "="},
    {"/alertConfiguration/operations/test", "parameters.actions[0].username", "removed",
     "authentication NONE sends no login: the mail is the example's", ""},
    {"/alertConfiguration/operations/test", "parameters.actions[0].username", "\"\"",
     "authentication NONE sends no login: the mail is the example's", ""},
    {"/alertConfiguration/operations/test", "parameters.actions[0].password", "removed",
     "authentication NONE sends no login: the mail is the example's", ""},
    {"/alertConfiguration/operations/test", "parameters.actions[0].password", "\"\"",
     "authentication NONE sends no login: the mail is the example's", ""},
    {"/alertConfiguration/operations/test", "parameters.actions[0].name", "removed",
     "the action tested is found by its type: its name is only a label", ""},
    {"POST /managedservers", "name", "removed", "the entry is named by its server: the name is only a label",
     "="},
    {"POST /managedservers", "name", "\"\"", "the entry is named by its server: the name is only a label",
     "="},
    {"POST /managedservers", "value.note", "removed", "an entry without a note", "="},
    {"POST /managedservers", "value.note", "\"\"", "an empty note", "="},
    {"POST /managedservers", "value.properties", "removed",
     "a login is optional on adding: the entry is stored without one", "="},
    {"POST /managedservers", "value.properties", "{}",
     "a login is optional on adding: the entry is stored without one", "="},
    {"POST /managedservers", "value.properties.login", "removed",
     "a login is optional on adding: the entry is stored without one", "="},
    {"POST /managedservers", "value.properties.login.authentication", "removed",
     "an optional member: stored without it", "="},
    {"POST /managedservers", "value.properties.login.isEventMonitoringEnabled", "removed",
     "an optional member: stored without it", "="},
    {"/virtualdrives/{virtualdrive_id}/operations/EXPANSION", "parameters.newSize.storage.value", "n+0.5",
     "45826424.5 KB is a whole number of blocks, within the one block a percent of the free space may differ "
     "by: the growth by a tenth the request asks",
     ""},
};

// What the element's document shows after a variant that is a request of
// its own (VALID's "="), where it shows it: a text the document holds, as
// the writer writes it on one line. (The SSD cache's list names the virtual
// drives it may take, not those it takes; the energy pack's document shows
// no learn schedule.)
struct Shows {
    const char* routeEnd;
    const char* member;
    const char* variant;
    const char* holds;
};
const Shows SHOWS[] = {
    {"PUT /servers/{server_id}/alertConfiguration", "actions[0].type", "\"\"",
     "{\"name\" : \"email\",\"type\" : \"\","},
};

// Examples that stand on what an earlier example of the guide leaves: the
// walk sends that one (the guide's last example before it of the verb and
// path named) first, over the hardware as it comes, before the example and
// before each of its variants.
struct Prepared {
    const char* example; // verb and path
    const char* first;   // verb and path
    const char* reason;
};
const Prepared PREPARED[] = {
    {"POST /controller/0/virtualdrives", "POST /servers/0/controllers/0/drivegroups",
     "names the free space of the group the creation before it builds"},
    {"POST /servers/0/controllers/0/physicalDevices/22/operations/SPARE",
     "POST /servers/0/controllers/0/physicalDevices/22/operations/SPARE",
     "the removal takes the spare the example before it makes"},
    {"POST /servers/0/controllers/0/virtualdrives/3/operations/ERASE",
     "POST /servers/0/controllers/0/virtualdrives/3/operations/ERASE",
     "the stop ends the erase the example before it starts"},
    {"POST /servers/0/controllers/0/physicalDevices/12/operations/REBUILD",
     "POST /servers/0/controllers/0/physicalDevices/12/operations/STATE-CHANGE",
     "rebuilds the drive the example before it takes offline"},
    {"POST /servers/0/controllers/0/virtualdrives/4/operations/EXPANSION",
     "POST /servers/0/controllers/0/drivegroups",
     "grows virtual drive 4, which that creation builds alone in its group, into the group's free space"},
    {"PUT /managedservers/DISPLAY_ID", "POST /managedservers", "changes the entry the walk's addition makes"},
    {"DELETE /managedservers/DISPLAY_ID", "POST /managedservers",
     "removes the entry the walk's addition makes"},
};

// The write routes whose bodies the guide gives in its text, not as a
// request the walk can send as it stands: the walk's own request of each,
// over the subject it is given. "FILEID" in a body stands for the upload a
// flash names: an image of the controller's family, uploaded after each
// restore (uploadSubject); SMTP_PORT for the port of the fixture's SMTP
// server, which counts the mails sent; DISPLAY_ID for the name discovery
// shows for this server in the fixture's private network, which the
// gateway manages; an expansion grows the virtual drive PREPARED builds;
// CIM_HOST_LOAD for the load of the VMware host's agent (E2ECimHost.h),
// whose session HOST_SESSION stands for: the session of a login to the
// host, made after each restore.
struct SubjectRequest {
    const char* verb;
    const char* path;
    const char* body;
};
const SubjectRequest SUBJECT_REQUESTS[] = {
    {"POST", "/servers/0/bk/controllers/0/operations/fw-flash",
     "{\"action\": \"START\", \"parameters\": {\"id\": \"FILEID\"}}"},
    {"POST", "/servers/0/gx3/controllers/2/operations/fw-flash",
     "{\"action\": \"START\", \"parameters\": {\"id\": \"FILEID\", \"imageType\": 0}}"},
    {"POST", "/servers/0/controllers/2/operations/fw-flash",
     "{\"action\": \"START\", \"parameters\": {\"id\": \"FILEID\", \"imageType\": 0}}"},
    {"POST", "/servers/0/alertConfiguration/operations/test",
     "{\"subType\": \"NONE\", \"action\": \"EMAIL\", \"parameters\": {\"actions\": [{\"type\": \"EMAIL\", "
     "\"name\": \"walk\", \"sender\": \"walk@example.com\", \"host\": \"127.0.0.1\", \"port\": SMTP_PORT, "
     "\"to\": [\"ops@example.com\"], \"username\": \"u\", \"password\": \"p\", \"authentication\": "
     "{\"type\": \"NONE\"}}]}}"},
    {"POST", "/servers/0/controllers/0/virtualdrives/4/operations/EXPANSION",
     // A tenth of the group's free space of 916528480 blocks: an expansion
     // grows by whole percents of it.
     "{\"action\": \"START\", \"parameters\": {\"newSize\": {\"storage\": {\"value\": 45826424, \"unit\": "
     "\"KB\"}}}}"},
    {"POST", "/managedservers",
     "{\"name\": \"rack2\", \"value\": {\"uris\": {\"system\": "
     "\"/veltrax/storage/bk/api/1.0/servers/DISPLAY_ID\"}, \"note\": \"rack 2, row B\", \"properties\": "
     "{\"login\": {\"username\": \"storage\", \"password\": \"walk-pass-1\", \"authentication\": "
     "{\"type\": \"HOST\"}, \"isEventMonitoringEnabled\": false}}}}"},
    {"PUT", "/managedservers/DISPLAY_ID",
     "{\"login\": {\"username\": \"changed\", \"password\": \"walk-pass-2\"}}"},
    {"DELETE", "/managedservers/DISPLAY_ID", ""},
    {"POST", "/loadIndirectAgent", "CIM_HOST_LOAD"},
};
const std::string FILE_ID = "FILEID";
const std::string SMTP_PORT = "SMTP_PORT";
const std::string DISPLAY_ID = "DISPLAY_ID";
const std::string CIM_HOST_LOAD = "CIM_HOST_LOAD";
const std::string HOST_SESSION = "HOST_SESSION";

// The documents that show what a route's request left, where they are not
// its path without its operation: the VMware host's controllers, which
// answer once its agent is loaded (read with the session of the login to
// the host).
const std::map<std::string, std::string> DOCUMENTS = {
    {"POST /loadIndirectAgent", std::string("/servers/") + e2e::CimHost::ADDRESS + "/controllers"},
};

// The signature word of the images the flash of a request's controller
// takes: the GX3 controller 2's, else Brimlok's.
const char* signatureFor(const std::string& path)
{
    return path.find("/controllers/2/") != std::string::npos ? "GXFW" : "BKFW";
}

// The documents a route changes without a controller command: a refused
// variant leaves them as they were.
const std::map<std::string, std::string> STATE_READS = {
    {"PUT /servers/{server_id}/alertConfiguration", "/servers/0/alertConfiguration"},
    {"POST /loglevel", "/loglevel"},
    // The uploads a flash may name: a refused flash keeps its upload.
    {"POST /servers/{server_id}/controllers/{controller_id}/operations/fw-flash",
     "/servers/0/controllers/0/operations/fw-flash"},
    {"POST /servers/{server_id}/bk/controllers/{controller_id}/operations/fw-flash",
     "/servers/0/controllers/0/operations/fw-flash"},
    {"POST /servers/{server_id}/gx3/controllers/{controller_id}/operations/fw-flash",
     "/servers/0/controllers/0/operations/fw-flash"},
    // The gateway's list of the servers it manages.
    {"POST /managedservers", "/managedservers"},
    {"PUT /managedservers/{managedservers_id}", "/managedservers"},
    {"DELETE /managedservers/{managedservers_id}", "/managedservers"},
};

// Variants whose refusal is answered otherwise than 4xx with a status
// object, each as its route gives it: refused when it answers that form.
// (Member "*" stands for every variant of the route.)
enum class RefusalForm { STATUS_WITH_OK, WITHOUT_BODY, READ_ONLY };
struct OtherRefusal {
    const char* routeEnd;
    const char* member;
    const char* variant;
    RefusalForm form;
    const char* reason;
};
const OtherRefusal OTHER_REFUSALS[] = {
    {"/alertConfiguration/operations/test", "parameters.actions[0].authentication.type", "\"\"",
     RefusalForm::STATUS_WITH_OK,
     "an authentication other than NONE asks the mail server for a login, which the walk's mail server does "
     "not offer: the test mail fails, 200 with 9100, and nothing is sent"},
    {"/pzk/controller/{controller_id}", "*", "", RefusalForm::STATUS_WITH_OK,
     "the older resource answers a value it refuses 200 with its failure code"},
    {"/drivegroups/{drivegroup_id}/operations/PROTECTION", "*", "", RefusalForm::STATUS_WITH_OK,
     "answers its failures 200 with their code (docs/API.md)"},
    {"/controllers/{controller_id}/health", "*", "", RefusalForm::READ_ONLY,
     "a read: any answer, so long as nothing changes"},
    {"/virtualdrives/{virtualdrive_id}/operations/LOCATE", "action", "removed", RefusalForm::WITHOUT_BODY,
     "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/LOCATE", "", "no body", RefusalForm::WITHOUT_BODY,
     "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/CONSISTENCY-CHECK", "action", "removed",
     RefusalForm::WITHOUT_BODY, "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/CONSISTENCY-CHECK", "", "no body",
     RefusalForm::WITHOUT_BODY, "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/HIDE", "action", "removed", RefusalForm::WITHOUT_BODY,
     "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/HIDE", "", "no body", RefusalForm::WITHOUT_BODY,
     "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/DELETE", "action", "removed", RefusalForm::WITHOUT_BODY,
     "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/DELETE", "", "no body", RefusalForm::WITHOUT_BODY,
     "without an action nothing is read: 400 with no members"},
    {"/virtualdrives/{virtualdrive_id}/operations/DELETE", "parameters", "removed", RefusalForm::WITHOUT_BODY,
     "without purgeCache nothing is sent: 400 with no members (docs/API.md)"},
    {"/virtualdrives/{virtualdrive_id}/operations/DELETE", "parameters", "{}", RefusalForm::WITHOUT_BODY,
     "without purgeCache nothing is sent: 400 with no members (docs/API.md)"},
    {"/virtualdrives/{virtualdrive_id}/operations/DELETE", "parameters.purgeCache", "removed",
     RefusalForm::WITHOUT_BODY, "without purgeCache nothing is sent: 400 with no members (docs/API.md)"},
    {"PUT /controller/{controller_id}/physicaldevice/{physical_device_id}", "hotSpare", "removed",
     RefusalForm::WITHOUT_BODY, "without hotSpare nothing is answered: 400 with no members"},
    {"PUT /controller/{controller_id}/physicaldevice/{physical_device_id}", "", "no body",
     RefusalForm::WITHOUT_BODY, "without hotSpare nothing is answered: 400 with no members"},
    {"POST /servers/{server_id}/controllers/{controller_id}/virtualdrives", "parameters", "removed",
     RefusalForm::WITHOUT_BODY, "a creation without parameters: 408 with no members"},
    {"POST /servers/{server_id}/controllers/{controller_id}/virtualdrives", "", "no body",
     RefusalForm::WITHOUT_BODY, "a creation without parameters: 408 with no members"},

    {"/controllers/{controller_id}/drivegroups", "parameters", "\"\"", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters", "\"x\"", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters", "7", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters", "null", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters", "true", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters", "{}", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters", "removed", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.physicalDevices[*]", "7",
     RefusalForm::WITHOUT_BODY, "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.physicalDevices[*]", "[]",
     RefusalForm::WITHOUT_BODY, "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.physicalDevices[*]",
     "null", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.physicalDevices[*]",
     "true", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "parameters[0].newDrivedriveGroup.physicalDevices[*]", "{}",
     RefusalForm::WITHOUT_BODY, "the document model's exception: the creation answers 408 with no members"},
    {"/controllers/{controller_id}/drivegroups", "", "no body", RefusalForm::WITHOUT_BODY,
     "the document model's exception: the creation answers 408 with no members"},
};

// Variants found failing by this walk and not mended yet, one line each
// with what they answer: the walk sends them not.
const std::vector<Known> FOUND_NOT_YET_MENDED = {};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

struct Variant {
    std::string member;  // its path, "a.b[0].c"; "" for the whole body
    std::string variant; // what it is: "null", "removed", "65536+n", ...
    std::string body;    // the text sent ("" for none)
};

std::string written(const json::UnknownElement& root)
{
    std::string text;
    json::Writer::Write(root.CastTo<json::Object>(), text);
    return text;
}

// A text as a JSON text, its quotes and escapes included.
std::string quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof(escape), "\\u%04x", static_cast<unsigned>(c));
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// The stand-in text a mutated member holds while the body is written: the
// variant's raw JSON text takes its place afterwards (so that 1e400 and a
// NUL reach the server as written).
const std::string SLOT = "\"@@member-walk-slot@@\"";

std::string withRaw(const json::UnknownElement& root, const std::string& raw)
{
    std::string text = written(root);
    const std::size_t at = text.find(SLOT);
    return at == std::string::npos ? text : text.replace(at, SLOT.size(), raw);
}

std::string numberText(double value)
{
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// The raw replacements of one value, by name.
std::vector<std::pair<std::string, std::string>> replacementsOf(const json::UnknownElement& value)
{
    std::vector<std::pair<std::string, std::string>> out;
    const bool isBool = value.Is<json::Boolean>();
    const bool isNumber = value.Is<json::Number>();
    const bool isText = value.Is<json::String>();
    const bool isArray = value.Is<json::Array>();
    const bool isObject = value.Is<json::Object>();
    if (!isBool) {
        out.emplace_back("true", "true");
    }
    if (!isNumber) {
        out.emplace_back("7", "7");
    }
    if (!isText) {
        out.emplace_back("\"x\"", "\"x\"");
    }
    out.emplace_back("null", "null");
    if (!(isText && value.CastTo<json::String>().Value().empty())) {
        out.emplace_back("\"\"", "\"\"");
    }
    if (!(isArray && value.CastTo<json::Array>().Empty())) {
        out.emplace_back("[]", "[]");
    }
    if (!(isObject && value.CastTo<json::Object>().Empty())) {
        out.emplace_back("{}", "{}");
    }
    if (isNumber) {
        const double n = value.CastTo<json::Number>().Value();
        out.emplace_back("negative", numberText(n > 0 ? -n : -1));
        // A quarter, a half and nearly all of a step past the value: a
        // value taken is taken whole, never cut or rounded to a step.
        out.emplace_back("n+0.25", numberText(n + 0.25));
        out.emplace_back("n+0.5", numberText(n + 0.5));
        out.emplace_back("n+0.9999", numberText(n + 0.9999));
        // Tiny: the least number above 0 and one far below any unit.
        out.emplace_back("5e-324", "5e-324");
        out.emplace_back("1e-300", "1e-300");
        out.emplace_back("65536+n", numberText(65536 + n));
        out.emplace_back("4294967296+n", numberText(4294967296.0 + n));
        // Huge: a number of the double's range, and one past it.
        out.emplace_back("1e300", "1e300");
        out.emplace_back("1e400", "1e400");
    }
    if (isText) {
        const std::string text = quoted(value.CastTo<json::String>().Value());
        const std::string inner = text.substr(1, text.size() - 2);
        out.emplace_back("NUL", "\"" + inner + "\\u0000x\"");
        out.emplace_back("CR", "\"" + inner + "\\rx\"");
        out.emplace_back("LF", "\"" + inner + "\\nx\"");
    }
    return out;
}

// Every member below `at` (whose path is `path`), replaced in turn in
// `root`, which each variant writes out whole.
void collect(json::UnknownElement& at, const std::string& path, json::UnknownElement& root,
             std::vector<Variant>& out)
{
    auto mutate = [&](json::UnknownElement& slot, const std::string& member) {
        const json::UnknownElement kept = slot;
        slot = json::String(SLOT.substr(1, SLOT.size() - 2));
        for (const auto& replacement : replacementsOf(kept)) {
            out.push_back({member, replacement.first, withRaw(root, replacement.second)});
        }
        slot = kept;
    };
    if (at.Is<json::Object>()) {
        json::Object& object = at.ConvertTo<json::Object>();
        for (json::Object::iterator it = object.begin(); it != object.end(); ++it) {
            const std::string member = path.empty() ? it->name : path + "." + it->name;
            mutate(it->element, member);
            collect(it->element, member, root, out);
        }
        // Each member removed, in a copy of the whole body.
        const json::Object kept = object;
        for (const auto& entry : kept) {
            json::Object without;
            for (const auto& other : kept) {
                if (other.name != entry.name) {
                    without[other.name] = other.element;
                }
            }
            object = without;
            out.push_back({path.empty() ? entry.name : path + "." + entry.name, "removed", written(root)});
        }
        object = kept;
    } else if (at.Is<json::Array>()) {
        json::Array& array = at.ConvertTo<json::Array>();
        for (std::size_t i = 0; i < array.Size(); ++i) {
            const std::string member = path + "[" + std::to_string(i) + "]";
            mutate(array[i], member);
            collect(array[i], member, root, out);
        }
    }
}

std::vector<Variant> variantsOf(const std::string& body)
{
    std::vector<Variant> out;
    for (const char* other : {"[]", "7", "\"x\"", "null"}) {
        out.push_back({"", std::string("body ") + other, other});
    }
    if (body.empty()) {
        return out;
    }
    out.push_back({"", "no body", ""});
    json::Object object;
    std::istringstream in(body);
    try {
        json::Reader::Read(object, in);
    } catch (const std::exception&) {
        ADD_FAILURE() << "the example's body is no JSON object: " << body;
        return out;
    }
    json::UnknownElement root(object);
    collect(root, "", root, out);
    return out;
}

// Whether a table row's member names the variant's: the same path, where
// "[*]" in the row stands for every element of its array.
bool sameMember(const std::string& row, const std::string& member)
{
    std::size_t r = 0;
    std::size_t m = 0;
    while (r < row.size() && m < member.size()) {
        if (row.compare(r, 3, "[*]") == 0 && member[m] == '[') {
            const std::size_t close = member.find(']', m);
            if (close == std::string::npos) {
                return false;
            }
            r += 3;
            m = close + 1;
            continue;
        }
        if (row[r] != member[m]) {
            return false;
        }
        ++r;
        ++m;
    }
    return r == row.size() && m == member.size();
}

template <typename Table>
const Known* knownOf(const Table& table, const std::string& routeKey, const Variant& v)
{
    for (const Known& row : table) {
        if (endsWith(routeKey, row.routeEnd) && sameMember(row.member, v.member) &&
            (row.variant[0] == '\0' || v.variant == row.variant)) {
            return &row;
        }
    }
    return nullptr;
}

const Valid* validOf(const std::string& routeKey, const GuideExample& example, const Variant& v)
{
    for (const Valid& row : VALID) {
        if (endsWith(routeKey, row.routeEnd) && sameMember(row.member, v.member) &&
            (row.variant[0] == '\0' || v.variant == row.variant) &&
            example.body.find(row.exampleHolds) != std::string::npos) {
            return &row;
        }
    }
    return nullptr;
}

const Shows* showsOf(const std::string& routeKey, const Variant& v)
{
    for (const Shows& row : SHOWS) {
        if (endsWith(routeKey, row.routeEnd) && sameMember(row.member, v.member) &&
            v.variant == row.variant) {
            return &row;
        }
    }
    return nullptr;
}

// The example PREPARED sends before the one at `index`, if any.
const GuideExample* preparationOf(const std::vector<GuideExample>& examples, std::size_t index)
{
    const std::string example = examples[index].verb + " " + examples[index].path;
    for (const Prepared& row : PREPARED) {
        if (example != row.example) {
            continue;
        }
        for (std::size_t i = index; i-- > 0;) {
            if (examples[i].verb + " " + examples[i].path == row.first) {
                return &examples[i];
            }
        }
    }
    return nullptr;
}

// A trace line without its time stamp ("YYYY-MM-DD hh:mm:ss ").
std::string withoutStamp(const std::string& line)
{
    return line.size() > 20 ? line.substr(20) : line;
}

// The state-changing commands of trace lines, in order.
std::vector<std::string> changes(const std::string& lines)
{
    std::vector<std::string> out;
    for (const e2e::TracedCommand& c : e2e::tracedCommands(lines)) {
        if (!c.reads()) {
            out.push_back(withoutStamp(c.line));
        }
    }
    return out;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += "\n    " + line;
    }
    return text.empty() ? " none" : text;
}

const OtherRefusal* otherRefusalOf(const std::string& routeKey, const Variant& v)
{
    for (const OtherRefusal& row : OTHER_REFUSALS) {
        if (endsWith(routeKey, row.routeEnd) &&
            (std::string(row.member) == "*" ||
             (sameMember(row.member, v.member) && v.variant == row.variant))) {
            return &row;
        }
    }
    return nullptr;
}

// Refused as the route refuses: 4xx with a status object whose code is not
// 0, or the form its row in OTHER_REFUSALS names.
bool refuses(const OtherRefusal* other, const HttpResponse& answer)
{
    const std::string code = e2e::statusCode(answer);
    const bool failureCode = !code.empty() && code != "0";
    const bool clientError = answer.status >= 400 && answer.status < 500;
    if (other == nullptr) {
        return clientError && failureCode;
    }
    switch (other->form) {
    case RefusalForm::STATUS_WITH_OK:
        return (answer.status == 200 || clientError) && failureCode;
    case RefusalForm::WITHOUT_BODY:
        return clientError;
    case RefusalForm::READ_ONLY:
        return true;
    }
    return false;
}

// The route families, each walked by a ctest entry of its own
// (memberwalk.cmake) so that they run side by side: the first family whose
// text the route's key holds ("" holds every key).
struct Family {
    const char* name;
    std::vector<const char*> holds;
};
const Family FAMILIES[] = {
    {"subjects",
     {"/operations/fw-flash", "/alertConfiguration/operations/test", "/operations/EXPANSION",
      "/managedservers"}},
    {"cimhost", {"/loadIndirectAgent"}},
    {"drives", {"/physicalDevices/", "/physicaldevice/"}},
    {"virtualdrives", {"/virtualdrives", "/logicaldrive", "LogicalDrives"}},
    {"drivegroups", {"/drivegroups"}},
    {"controllers", {"/controllers/{controller_id}", "/controller/{controller_id}"}},
    {"server", {""}},
};

std::string familyOf(const std::string& routeKey)
{
    for (const Family& family : FAMILIES) {
        for (const char* text : family.holds) {
            if (routeKey.find(text) != std::string::npos) {
                return family.name;
            }
        }
    }
    return "";
}

// The family this run walks (ORVIK_MEMBER_WALK_FAMILY): "" for all of them,
// "none" for none.
std::string walkedFamily()
{
    const char* family = std::getenv("ORVIK_MEMBER_WALK_FAMILY");
    return family == nullptr ? "" : family;
}

class MemberWalk : public e2e::RestoredServerTest {
protected:
    static e2e::ServerOptions options()
    {
        e2e::ServerOptions options = monitoredOptions(ORVIK_E2E_MONITOR_LIBRARY, ORVIK_E2E_MONITOR_DEFAULTS);
        options.plugins["libGateway.so"] = ORVIK_E2E_GATEWAY_LIBRARY;
        options.files["conf/monitor/config-default.json"] = ORVIK_E2E_MONITOR_DEFAULTS;
        return options;
    }
    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        // The managed servers need a server that discovery finds: this one,
        // in a private network of its own.
        const std::string family = walkedFamily();
        e2e::ServerOptions walked = options();
        if (family.empty() || family == "subjects") {
            s_network = slptest::addHostInterface(HOST_INTERFACE_ADDRESS);
            if (s_network) {
                walked.plugins["libPelorin.so"] = ORVIK_E2E_PELORIN_LIBRARY;
            }
        }
        // The load of a host's agent needs a VMware host in the network.
        if (family.empty() || family == "cimhost") {
            s_network = s_network || slptest::addHostInterface(HOST_INTERFACE_ADDRESS);
            if (s_network) {
                s_cimHost = std::make_unique<e2e::CimHost>();
                s_cimHost->addTo(walked);
            }
        }
        s_smtp = std::make_unique<smtptest::SmtpTestServer>(smtptest::SmtpTestServer::aiosmtpd({}));
        startTraced("memberwalk", walked, ORVIK_E2E_LIST_ROUTES);
    }
    static void TearDownTestSuite()
    {
        RestoredServerTest::TearDownTestSuite();
        s_smtp.reset();
        s_cimHost.reset();
    }

    // The guide's examples and the walk's own requests of the routes it
    // gives a subject (SUBJECT_REQUESTS), after them.
    static std::vector<GuideExample> examplesWithSubjects()
    {
        std::vector<GuideExample> examples = e2e::readGuideExamples(ORVIK_E2E_API_GUIDE);
        for (const SubjectRequest& request : SUBJECT_REQUESTS) {
            GuideExample example;
            example.verb = request.verb;
            example.path = request.path;
            example.body = request.body;
            const std::size_t port = example.body.find(SMTP_PORT);
            if (port != std::string::npos) {
                example.body.replace(port, SMTP_PORT.size(), std::to_string(s_smtp->port()));
            }
            if (example.body == CIM_HOST_LOAD) {
                example.body = e2e::CimHost::loadBody(HOST_SESSION);
            }
            example.status = 200;
            examples.push_back(example);
        }
        return examples;
    }

    // Where a request is: its line of the guide, or the walk's own.
    static std::string whereOf(const GuideExample& example)
    {
        return example.line == 0 ? "the walk's " + example.verb + " " + example.path : example.where();
    }

    // A fresh upload of an image the controller of `path` takes: its id.
    static std::string uploadSubject(const std::string& path)
    {
        const HttpResponse answer = e2e::uploadForm(
            s_server->url("/controllers/firmwares"), s_adminCookie,
            e2e::multipartForm("walk.rom", e2e::firmwareImage("99.0.0-0001", 0x400, signatureFor(path))));
        EXPECT_EQ(200, answer.status) << "the upload a flash names answers " << answer.body;
        return e2e::textOf(e2e::parse(answer)["fileID"]);
    }

    // The name discovery shows for this server, once it shows one.
    static std::string discoveredDisplayId()
    {
        for (int i = 0; i < 300; ++i) {
            json::Object servers = e2e::parse(full("GET", "/servers"));
            const std::string id = e2e::textOf(servers["values"][0]["properties"]["displayId"]);
            if (!id.empty()) {
                return id;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        ADD_FAILURE() << "discovery shows no name for this server";
        return "";
    }

    // A login to the VMware host's server id with the host's account: its
    // session id and its cookie header.
    static std::pair<std::string, std::string> hostLogin()
    {
        EXPECT_TRUE(e2e::CimHost::awaitDiscovery(*s_server)) << "discovery finds no VMware host";
        const HttpResponse login =
            s_server->request("POST", std::string("/servers/") + e2e::CimHost::ADDRESS + "/login",
                              e2e::CimHost::loginBody(), {"Content-Type: application/json"});
        EXPECT_EQ(200, login.status) << "the login to the host answers " << login.body;
        const std::string cookie = login.cookie();
        const std::string prefix = "SESSIONID=";
        return {cookie.compare(0, prefix.size(), prefix) == 0 ? cookie.substr(prefix.size()) : cookie,
                "Cookie: " + cookie};
    }

    // The requests that reached the host's CIM server since its log was
    // cleared, one line each: method, namespace, class and object.
    static std::vector<std::string> hostRequests()
    {
        std::vector<std::string> out;
        for (const json::Object& request : s_cimHost->cim().requests()) {
            std::string line = "CIM";
            for (const char* member : {"method", "namespace", "class", "object"}) {
                line += " " + e2e::textOf(request[member]);
            }
            out.push_back(line);
        }
        return out;
    }

    // The file of the full-access user's list of managed servers.
    static std::string managedListFile()
    {
        return s_server->home() + "/bin/managedservers/" + s_admin->name() + "_ServerList";
    }

    // The mails the fixture's SMTP server took so far.
    static std::size_t mailsSent() { return s_smtp->messageCount(); }

    // Whether a table row's route end names a route of the family ("" for all).
    static bool ofFamily(const std::string& routeEnd, const std::string& family)
    {
        if (family.empty()) {
            return true;
        }
        for (const Route& route : s_routes) {
            if (endsWith(route.key(), routeEnd) && familyOf(route.key()) == family) {
                return true;
            }
        }
        return false;
    }

    inline static std::unique_ptr<smtptest::SmtpTestServer> s_smtp;
    inline static std::unique_ptr<e2e::CimHost> s_cimHost;
    // The address of the host interface in the private network.
    static constexpr const char* HOST_INTERFACE_ADDRESS = "198.51.100.1";
    inline static bool s_network = false;

    static const Route* routeOf(const GuideExample& example)
    {
        for (const Route& route : s_routes) {
            if (e2e::exampleOfRoute(route, example)) {
                return &route;
            }
        }
        return nullptr;
    }
};

// What one request answers and changes, and the element's document after it.
struct Outcome {
    HttpResponse answer;
    std::vector<std::string> changes;
    bool documentsKept = true;
    std::string document;
    std::size_t mails = 0; // sent through the fixture's SMTP server
};

// The document that shows the element a request names: the path without
// its operation (the collection for a creation, the element itself for a
// change).
std::string documentPathOf(const GuideExample& example)
{
    const std::string path = example.path.substr(0, example.path.find('?'));
    return path.substr(0, path.find("/operations/"));
}

// The members of a document that change with time, not with a request:
// left out where documents are compared.
const std::set<std::string> CHANGING_WITH_TIME = {"currentFWDateTime"};

void withoutTimes(json::UnknownElement& element)
{
    if (element.Is<json::Object>()) {
        for (json::Object::Member& member : element.ConvertTo<json::Object>()) {
            if (CHANGING_WITH_TIME.count(member.name) != 0) {
                member.element = json::Null();
            } else {
                withoutTimes(member.element);
            }
        }
    } else if (element.Is<json::Array>()) {
        json::Array& array = element.ConvertTo<json::Array>();
        for (std::size_t i = 0; i < array.Size(); ++i) {
            withoutTimes(array[i]);
        }
    }
}

// A document as the writer writes it on one line, without its times, so
// that two compare as their texts and a row's text is found in it; the body
// itself when it is no object.
std::string documentText(const HttpResponse& answer)
{
    const json::Object read = e2e::parse(answer);
    if (read.Empty()) {
        return std::to_string(answer.status) + " " + answer.body;
    }
    json::UnknownElement object(read);
    withoutTimes(object);
    std::string line;
    for (const char c : written(object)) {
        if (c != '\n' && c != '\t') {
            line += c;
        }
    }
    return std::to_string(answer.status) + " " + line;
}

TEST_F(MemberWalk, EveryMutatedMemberIsRefusedOrIsTheRequestItsTableNames)
{
    const std::string family = walkedFamily();
    if (family == "none") {
        GTEST_SKIP() << "the walk runs in its families' entries";
    }
    const std::vector<GuideExample> examples = examplesWithSubjects();
    ASSERT_FALSE(examples.empty());
    std::set<const Known*> metKnown;
    std::set<const Valid*> metValid;
    std::set<const Shows*> metShows;
    std::set<std::string> walkedRoutes;
    std::vector<std::string> allowed;
    int sent = 0;
    int variants = 0;
    int refusals = 0;
    const auto began = std::chrono::steady_clock::now();
    for (std::size_t index = 0; index < examples.size(); ++index) {
        const GuideExample& example = examples[index];
        const Route* route = routeOf(example);
        if (route == nullptr || !route->changesState() || NOT_WALKED.count(route->key()) != 0 ||
            example.session != "full" || example.status >= 300 ||
            (!family.empty() && familyOf(route->key()) != family)) {
            continue;
        }
        walkedRoutes.insert(route->key());
        const auto stateRead = STATE_READS.find(route->key());
        const auto document = DOCUMENTS.find(route->key());
        const std::string documentPath =
            document == DOCUMENTS.end() ? documentPathOf(example) : document->second;
        const std::string at = whereOf(example);
        const GuideExample* first = preparationOf(examples, index);
        if (first != nullptr) {
            // Its preparation goes over the hardware as it comes, not over
            // what an earlier example's left.
            restore();
        }
        const bool namesUpload = example.body.find(FILE_ID) != std::string::npos;
        const bool namesServer = (example.path + example.body).find(DISPLAY_ID) != std::string::npos;
        if (namesServer && !s_network) {
            std::cout << at << ": not walked, no private network (" << slptest::privateNetworkProblem()
                      << ")\n";
            continue;
        }
        const bool namesHost = example.body.find(HOST_SESSION) != std::string::npos;
        if (namesHost && s_cimHost == nullptr) {
            std::cout << at << ": not walked, no VMware host in a private network ("
                      << slptest::privateNetworkProblem() << ")\n";
            continue;
        }
        std::string uploadId;    // the upload FILEID stands for, since the last restore
        std::string displayId;   // the name DISPLAY_ID stands for
        std::string hostSession; // the session HOST_SESSION stands for
        std::string hostCookie;  // the header of that session
        int preparedAt = -1;     // the restore it was sent after
        // A path or body as sent: FILEID the upload's id, DISPLAY_ID the
        // server's name, HOST_SESSION the session of the login to the host.
        auto withSubject = [&](std::string text) {
            for (const auto& [name, value] :
                 {std::make_pair(&FILE_ID, &uploadId), std::make_pair(&DISPLAY_ID, &displayId),
                  std::make_pair(&HOST_SESSION, &hostSession)}) {
                for (std::size_t i = text.find(*name); i != std::string::npos; i = text.find(*name, i)) {
                    text.replace(i, name->size(), *value);
                }
            }
            return text;
        };
        auto prepare = [&] {
            if (preparedAt == s_restores) {
                return;
            }
            preparedAt = s_restores;
            if (namesServer) {
                // The folder of the gateway's lists, as the install makes it.
                boost::filesystem::create_directories(s_server->home() + "/bin/managedservers");
                displayId = discoveredDisplayId();
            }
            if (first != nullptr) {
                const HttpResponse answer =
                    full(first->verb, withSubject(first->path), withSubject(first->body));
                EXPECT_LT(answer.status, 300) << whereOf(*first) << ", sent before " << at << "\n  answers "
                                              << answer.status << " " << answer.body;
            }
            if (namesUpload) {
                uploadId = uploadSubject(example.path);
            }
            if (namesHost) {
                std::tie(hostSession, hostCookie) = hostLogin();
            }
        };
        // The element's document, read with the session of the login to the
        // host where the request names it.
        auto readDocument = [&] {
            return namesHost ? s_server->request("GET", documentPath, "", {hostCookie})
                             : full("GET", withSubject(documentPath));
        };
        // The document after a request: once it settles where the request
        // it stands for left it, when that one is named (the server reads
        // the hardware again after a change, in its own time).
        auto documentAfter = [&](const std::string* expected) {
            std::string document = documentText(readDocument());
            for (int i = 0; expected != nullptr && document != *expected && i < 100; ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                document = documentText(readDocument());
            }
            return document;
        };
        auto send = [&](const std::string& body, const std::string* expectedDocument = nullptr) {
            Outcome outcome;
            prepare();
            e2e::TraceCursor trace(s_trace);
            trace.next();
            const std::string before =
                stateRead == STATE_READS.end() ? "" : full("GET", stateRead->second).body;
            const std::size_t mailsBefore = mailsSent();
            // The gateway's stored list, its passwords included.
            const std::string listBefore = namesServer ? e2e::readFile(managedListFile()) : "";
            // Sent again past the hourly refresh, a write goes over the
            // hardware as it was, not over its own first change.
            const std::string lines = e2e::commandsOf(
                trace,
                [&] {
                    if (namesHost) {
                        s_cimHost->cim().clearLog();
                    }
                    outcome.answer = full(example.verb, withSubject(example.path), withSubject(body));
                },
                [&](const std::string& firstLines) {
                    if (!changes(firstLines).empty() || (namesHost && !hostRequests().empty())) {
                        restore();
                        prepare();
                    }
                });
            outcome.changes = changes(lines);
            if (namesHost) {
                // What reached the host's CIM server: a load asks it for the
                // host's controllers.
                outcome.changes = hostRequests();
            }
            if (stateRead != STATE_READS.end()) {
                outcome.documentsKept = full("GET", stateRead->second).body == before;
            }
            outcome.document = documentAfter(expectedDocument);
            outcome.mails = mailsSent() - mailsBefore;
            outcome.documentsKept =
                outcome.documentsKept && (!namesServer || e2e::readFile(managedListFile()) == listBefore);
            ++sent;
            if (!outcome.changes.empty() || !outcome.documentsKept) {
                restore();
            }
            return outcome;
        };
        // The example itself first, on the hardware as it comes: a failing
        // example would have each of its variants refused for its own fault.
        const Outcome base = send(example.body);
        if (base.answer.status == 0 || base.answer.status >= 300) {
            ADD_FAILURE() << at << " " << example.body << "\n  answers " << base.answer.status << " "
                          << base.answer.body << "\n  on a fresh server: its variants are not walked";
            continue;
        }
        // The walk's own requests do what they ask: the test mail sends one
        // mail, the others change their subject (a flash the controller, an
        // expansion its drive, the gateway its list).
        if (example.path.find("/alertConfiguration/operations/test") != std::string::npos) {
            EXPECT_EQ(1u, base.mails) << at << " " << example.body << "\n  answers " << base.answer.body;
        } else if (example.line == 0 || namesUpload) {
            EXPECT_TRUE(!base.changes.empty() || !base.documentsKept)
                << at << " " << example.body << "\n  changes nothing";
        }
        std::map<std::string, Outcome> references = {{example.body, base}};
        for (const Variant& v : variantsOf(example.body)) {
            ++variants;
            if (const Known* found = knownOf(FOUND_NOT_YET_MENDED, route->key(), v)) {
                metKnown.insert(found);
                continue;
            }
            const std::string where =
                at + " with " + (v.member.empty() ? "the body" : v.member) + " " + v.variant + ": " + v.body;
            const Valid* valid = validOf(route->key(), example, v);
            // A variant that stands for another request: that one first.
            std::string reference;
            if (valid != nullptr) {
                const std::string sameAs = valid->sameAs;
                reference = sameAs.empty() ? example.body : sameAs == "=" ? v.body : sameAs;
                if (reference != v.body && references.count(reference) == 0) {
                    const Outcome asked = send(reference);
                    EXPECT_LT(asked.answer.status, 300) << at << " with " << reference << "\n  answers "
                                                        << asked.answer.status << " " << asked.answer.body;
                    references[reference] = asked;
                }
            }
            const auto known = references.find(reference);
            const Outcome outcome = send(
                v.body, valid != nullptr && known != references.end() ? &known->second.document : nullptr);
            ASSERT_NE(0, outcome.answer.status) << where << ": " << outcome.answer.error;
            if (valid == nullptr) {
                ++refusals;
                EXPECT_TRUE(refuses(otherRefusalOf(route->key(), v), outcome.answer))
                    << where << "\n  answers " << outcome.answer.status << " " << outcome.answer.body;
                EXPECT_TRUE(outcome.changes.empty())
                    << where << "\n  changes state:" << joinedLines(outcome.changes);
                EXPECT_TRUE(outcome.documentsKept)
                    << where << "\n  changes " << stateRead->second << " (or the file it is stored in)";
                EXPECT_EQ(0u, outcome.mails) << where << "\n  sends a mail";
                continue;
            }
            metValid.insert(valid);
            allowed.push_back(at + " with " + (v.member.empty() ? "the body" : v.member) + " " + v.variant +
                              ": " + valid->reason);
            if (reference == v.body) {
                // Its own reference: what it sends is what its value asks,
                // and its element's document shows what its row says.
                references[reference] = outcome;
                if (const Shows* shows = showsOf(route->key(), v)) {
                    metShows.insert(shows);
                    EXPECT_NE(std::string::npos, outcome.document.find(shows->holds))
                        << where << " (" << valid->reason << ")\n  " << documentPath << " holds "
                        << outcome.document << "\n  where it shows " << shows->holds;
                }
            }
            const Outcome& expected = references[reference];
            EXPECT_LT(outcome.answer.status, 300) << where << " (" << valid->reason << ")\n  answers "
                                                  << outcome.answer.status << " " << outcome.answer.body;
            EXPECT_EQ(expected.mails, outcome.mails)
                << where << " (" << valid->reason << ")\n  sends " << outcome.mails << " mails where "
                << reference << " sends " << expected.mails;
            EXPECT_EQ(expected.changes, outcome.changes)
                << where << " (" << valid->reason << ")\n  sends:" << joinedLines(outcome.changes)
                << "\n  where " << reference << " sends:" << joinedLines(expected.changes);
            // Read back: the element holds what the request it stands for
            // leaves there.
            EXPECT_TRUE(expected.document == outcome.document)
                << where << " (" << valid->reason << ")\n  leaves " << documentPath << " as "
                << outcome.document << "\n  where " << reference << " leaves it as " << expected.document;
        }
    }
    const auto seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count();
    std::cout << "member walk" << (family.empty() ? "" : " of the " + family + " routes") << ": " << sent
              << " requests over " << walkedRoutes.size() << " routes, " << variants << " variants, "
              << refusals << " refusals, " << allowed.size() << " allowed, " << metKnown.size()
              << " found and not yet mended (not sent), " << s_restores << " restores, " << seconds << " s\n";
    for (const std::string& line : allowed) {
        std::cout << "  allowed: " << line << "\n";
    }
    for (const Known* row : metKnown) {
        std::cout << "  not yet mended: " << row->routeEnd << " " << row->member << " " << row->variant
                  << "\n";
    }
    for (const Known& row : FOUND_NOT_YET_MENDED) {
        if (ofFamily(row.routeEnd, family)) {
            EXPECT_EQ(1u, metKnown.count(&row))
                << row.routeEnd << " " << row.member << " " << row.variant << ": no variant of the walk";
        }
    }
    for (const Valid& row : VALID) {
        if (ofFamily(row.routeEnd, family)) {
            EXPECT_EQ(1u, metValid.count(&row))
                << row.routeEnd << " " << row.member << " " << row.variant << ": no variant of the walk";
        }
    }
    for (const Shows& row : SHOWS) {
        if (ofFamily(row.routeEnd, family)) {
            EXPECT_EQ(1u, metShows.count(&row))
                << row.routeEnd << " " << row.member << " " << row.variant << ": no variant of the walk";
        }
    }
}

// Every write route is walked (by an example of the guide or a request of
// the walk's own), or says why not.
TEST_F(MemberWalk, EveryWriteRouteIsWalkedOrSaysWhyNot)
{
    const std::vector<GuideExample> examples = examplesWithSubjects();
    std::set<std::string> walked;
    for (const GuideExample& example : examples) {
        const Route* route = routeOf(example);
        if (route != nullptr && route->changesState() && example.session == "full" && example.status < 300) {
            walked.insert(route->key());
        }
    }
    for (const Route& route : s_routes) {
        if (route.changesState() && NOT_WALKED.count(route.key()) == 0 && walked.count(route.key()) == 0) {
            ADD_FAILURE() << route.key()
                          << " has no example in docs/API.md that answers a success, nor a request "
                          << "of the walk's own";
        }
    }
    std::set<std::string> registered;
    for (const Route& route : s_routes) {
        registered.insert(route.key());
    }
    for (const auto& entry : NOT_WALKED) {
        EXPECT_EQ(1u, registered.count(entry.first))
            << entry.first << ": NOT_WALKED names no registered route";
    }
}

} // namespace
