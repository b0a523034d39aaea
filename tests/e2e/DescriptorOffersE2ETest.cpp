// The descriptors' offers, end to end: the real program behind nginx over
// the simulated default hardware with a full-access session, against the
// simulator's trace.
//
// Every write route with a descriptor (a GET on the operation's own path
// answers what the element offers now: its actions, which of them it allows,
// the ids, sizes, modes and levels it takes) is asked, on every element of
// every controller and on the server's own, for what that descriptor does
// not offer:
//
//   - an action its list does not hold (one another element's descriptor of
//     the same operation lists, and one no descriptor lists),
//   - an action it lists but does not allow now (its "isAllowed" false),
//   - for an action it allows, a parameter outside the offer: one past a
//     maximum it names, an id, mode, level, state or type it does not list
//     (one another element's descriptor lists, and one none lists), a file
//     or virtual drive it does not name.
//
// Each ask is taken from the descriptor the server answers just before it,
// and its body is the guide's example of the route and action (docs/API.md)
// with the ask put in. Each is refused 4xx with a status object whose code
// is not 0, and no command that changes anything reaches the simulator.
// An ask that changed something is undone before the next: the server
// starts anew over the simulator's hardware reloaded.
#include "e2e/support/E2EApiGuide.h"
#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ERestoredServer.h"
#include "e2e/support/E2ERoutes.h"
#include "e2e/support/E2EServer.h"
#include "e2e/support/E2ETraceCommands.h"
#include "e2e/support/E2ETracedSessions.h"

#include "json/Elements.h"
#include "json/Find.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using e2e::GuideExample;
using e2e::HttpResponse;
using e2e::Route;

const std::string PREFIX = e2e::E2EServer::URI_PREFIX;

// The offers of a descriptor's "parameters" and the body member each one
// bounds: a maximum (the member one past it is asked), a list of values
// (each value the same operation lists on another element, and one no
// descriptor lists), or a list of objects whose `field` is the value.
enum class OfferKind { MAXIMUM, LIST, LIST_OF_FIELD };
struct Offer {
    const char* operation; // the path's last segment: "LOCATE", "PATROL-READ", ...
    const char* offer;     // under the descriptor's "parameters"
    const char* field;     // LIST_OF_FIELD: the member of each listed object
    OfferKind kind;
    const char* action;   // the action whose body takes the member
    const char* member;   // under the body's "parameters"
    bool numbers = false; // the listed values are numbers
};
const Offer OFFERS[] = {
    {"LOCATE", "maxLocateTimeInSec", "", OfferKind::MAXIMUM, "START", "locateTimeInSec"},
    {"PATROL-READ", "maxConcurrency", "", OfferKind::MAXIMUM, "SCHEDULE", "maxConcurrency"},
    {"PATROL-READ", "allowedMode", "", OfferKind::LIST, "SCHEDULE", "mode"},
    {"PATROL-READ", "allowedInterval", "", OfferKind::LIST, "SCHEDULE", "interval"},
    {"CONSISTENCY-CHECK", "maxConcurrency", "", OfferKind::MAXIMUM, "SCHEDULE", "maxConcurrency"},
    {"CONSISTENCY-CHECK", "allowedMode", "", OfferKind::LIST, "SCHEDULE", "mode"},
    {"CONSISTENCY-CHECK", "allowedInterval", "", OfferKind::LIST, "SCHEDULE", "interval"},
    {"LEARN", "maxDelayInHours", "", OfferKind::MAXIMUM, "SCHEDULE", "delayInHours"},
    {"LEARN", "allowedMode", "", OfferKind::LIST, "SCHEDULE", "mode"},
    {"PROFILE", "allowed", "id", OfferKind::LIST_OF_FIELD, "CHANGE", "id", true},
    {"BEHAVIOR", "allowed", "mode", OfferKind::LIST_OF_FIELD, "CHANGE", "mode"},
    {"PERSONALITY", "allowedMode", "", OfferKind::LIST, "CHANGE", "mode"},
    {"SECURITY", "allowedMode", "", OfferKind::LIST, "ENABLE", "mode"},
    {"LINK-SPEED", "allowedMaxLinkSpeed", "", OfferKind::LIST, "SET", "maxLinkSpeed"},
    {"STATE-CHANGE", "allowedState", "", OfferKind::LIST, "START", "state"},
    {"SPARE", "allowedSpareType", "", OfferKind::LIST, "CREATE", "spareType"},
    {"ERASE", "eraseType", "", OfferKind::LIST, "START", "eraseType"},
    {"TRANSPORT-READY", "allowedDedicatedHotSpareTransportModes", "", OfferKind::LIST, "SET",
     "dedicatedHotSpareTransportMode"},
    {"MIGRATION", "migrations", "raidLevel", OfferKind::LIST_OF_FIELD, "START", "raidLevel"},
};

// The offers that name elements or files: the body's member naming one
// the descriptor does not list is asked.
struct NamedOffer {
    const char* operation;
    const char* offer;  // the descriptor's list under "parameters"
    const char* action; // the action whose body takes the member
    const char* member; // the body's member, under "parameters" unless `topLevel`
    bool topLevel;
    const char* notOffered; // the value asked: its place in the body
    bool list;              // the member is a list of such values
};
const NamedOffer NAMED_OFFERS[] = {
    {"fw-flash", "availableFiles", "START", "id", false, "9999999999", false},
    {"TORVANE", "candidateVirtualDrives", "ASSIGN", "virtualDrives", true, "/virtualdrives/99", true},
    {"PATROL-READ", "virtualDrives", "SCHEDULE", "excludeVirtualDrives", false, "/virtualDrives/99", true},
    {"CONSISTENCY-CHECK", "virtualDrives", "SCHEDULE", "excludeVirtualDrives", false, "/virtualDrives/99",
     true},
};

// Asks found still taken and not mended yet, one line each with what they
// answer: the test sends them not. (The write route's template end, and
// the ask as the test names it; a row holds for every element of the route.)
struct Known {
    const char* routeEnd;
    const char* ask;
    const char* reason;
};
const std::vector<Known> FOUND_NOT_YET_MENDED = {
    {"/controllers/{controller_id}/operations/CONSISTENCY-CHECK", "maxConcurrency past maxConcurrency",
     "taken: the descriptor's maxConcurrency is the schedule's setting now, not a bound (a schedule "
     "raising it is the change the operation makes); the body's range is 1 to 255"},
};

// Routes that answer a refusal otherwise than 4xx, as their guide says:
// refused when the answer is 200 with a status whose code is not 0.
const char* const REFUSED_WITH_OK[] = {
    "/drivegroups/{drivegroup_id}/operations/PROTECTION",
};

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// An object as one line: the writer's text without its line breaks and
// indents (a text member holds neither: the writer escapes them).
std::string written(const json::Object& object)
{
    std::string text;
    json::Writer::Write(object, text);
    std::string line;
    for (const char c : text) {
        if (c != '\n' && c != '\t') {
            line += c;
        }
    }
    return line;
}

json::Object parsed(const std::string& text)
{
    json::Object object;
    std::istringstream in(text);
    try {
        json::Reader::Read(object, in);
    } catch (const std::exception&) {
    }
    return object;
}

std::vector<std::string> textsOf(const json::Array* array, const char* field = "")
{
    std::vector<std::string> out;
    if (array == nullptr) {
        return out;
    }
    for (const json::UnknownElement& element : *array) {
        const json::UnknownElement* value =
            element.Is<json::Object>() ? json::find<json::UnknownElement>(element, field) : &element;
        if (value == nullptr) {
            continue;
        }
        if (value->Is<json::String>()) {
            out.push_back(value->CastTo<json::String>().Value());
        } else if (value->Is<json::Number>()) {
            std::ostringstream number;
            number << value->CastTo<json::Number>().Value();
            out.push_back(number.str());
        }
    }
    return out;
}

// One request that asks for what the descriptor does not offer.
struct Ask {
    std::string name; // "action STOP not listed", "locateTimeInSec 256 past 255", ...
    std::string body;
};

// The commands of trace lines that change something.
std::vector<std::string> changesOf(const std::string& lines)
{
    std::vector<std::string> out;
    for (const e2e::TracedCommand& c : e2e::tracedCommands(lines)) {
        if (!c.reads()) {
            out.push_back(c.line);
        }
    }
    return out;
}

struct Subjects;

class DescriptorOffers : public e2e::RestoredServerTest {
protected:
    static Subjects subjectsOfHardware();

    static void SetUpTestSuite()
    {
        if (!createAccounts()) {
            return;
        }
        startTraced("descriptoroffers",
                    monitoredOptions(ORVIK_E2E_MONITOR_LIBRARY, ORVIK_E2E_MONITOR_DEFAULTS),
                    ORVIK_E2E_LIST_ROUTES);
    }

    // The paths of every element the default hardware shows: the server's,
    // each controller's, its sub-resources and the members of its lists.
    static std::vector<std::string> elements()
    {
        std::vector<std::string> out = {"/servers/0", "/servers/0/alertConfiguration", "/servers/0/server"};
        const json::Object controllers = e2e::parse(full("GET", "/servers/0/controllers"));
        for (const std::string& controller : selfPaths(controllers)) {
            for (const char* sub : {"", "/energypack", "/alarm", "/event", "/ttylog"}) {
                out.push_back(controller + sub);
            }
            for (const char* list :
                 {"/physicalDevices", "/virtualdrives", "/drivegroups", "/phys", "/lanes"}) {
                for (const std::string& element : selfPaths(e2e::parse(full("GET", controller + list)))) {
                    out.push_back(element);
                }
            }
        }
        return out;
    }

    static std::vector<std::string> selfPaths(const json::Object& list)
    {
        std::vector<std::string> out;
        const json::Array* values = json::find<json::Array>(list, "values");
        if (values == nullptr) {
            return out;
        }
        for (const json::UnknownElement& value : *values) {
            const json::String* uri = json::find<json::String>(value, "self", "uri");
            if (uri != nullptr && uri->Value().compare(0, PREFIX.size(), PREFIX) == 0) {
                out.push_back(uri->Value().substr(PREFIX.size()));
            }
        }
        return out;
    }
};

// Whether the path's segments are the template's ("{...}" takes any).
bool ofTemplate(const std::string& uriTemplate, const std::string& path)
{
    Route route;
    route.verb = "POST";
    route.uriTemplate = uriTemplate;
    GuideExample example;
    example.verb = "POST";
    example.path = path;
    return e2e::exampleOfRoute(route, example);
}

// The guide's example body of the route with this action; else one of the
// route's examples with the action put in; else the action alone.
std::string baseBody(const std::vector<GuideExample>& examples, const Route& post, const std::string& action)
{
    std::string other;
    for (const GuideExample& example : examples) {
        if (example.session != "full" || example.status >= 300 || !e2e::exampleOfRoute(post, example)) {
            continue;
        }
        json::Object body = parsed(example.body);
        const json::String* named = json::find<json::String>(body, "action");
        if (named != nullptr && named->Value() == action) {
            return written(body);
        }
        if (other.empty() && named != nullptr) {
            body["action"] = json::String(action);
            other = written(body);
        }
    }
    if (!other.empty()) {
        return other;
    }
    json::Object body;
    body["action"] = json::String(action);
    return written(body);
}

std::string withParameter(const std::string& base, const std::string& member,
                          const json::UnknownElement& value, bool topLevel = false)
{
    json::Object body = parsed(base);
    if (topLevel) {
        body[member] = value;
        return written(body);
    }
    json::Object parameters;
    if (const json::Object* held = json::find<json::Object>(body, "parameters")) {
        parameters = *held;
    }
    parameters[member] = value;
    body["parameters"] = parameters;
    return written(body);
}

// Every value each list offer holds on any element, by operation and offer.
using OfferedAnywhere = std::map<std::string, std::set<std::string>>;

std::string offerKey(const std::string& operation, const std::string& offer)
{
    return operation + " " + offer;
}

std::vector<Ask> asksOf(const std::string& operation, const json::Object& descriptor,
                        const std::string& element, const std::vector<GuideExample>& examples,
                        const Route& post,
                        const std::map<std::string, std::set<std::string>>& actionsAnywhere,
                        const OfferedAnywhere& offeredAnywhere)
{
    std::vector<Ask> asks;
    const std::vector<std::string> actions =
        textsOf(json::find<json::Array>(descriptor, "value", "properties", "action"));
    const json::Array* allowedFlags = json::find<json::Array>(descriptor, "value", "properties", "isAllowed");
    std::set<std::string> allowed;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const bool isAllowed = allowedFlags != nullptr && i < allowedFlags->Size() &&
                               (*allowedFlags)[i].Is<json::Boolean>() &&
                               (*allowedFlags)[i].CastTo<json::Boolean>().Value();
        if (isAllowed) {
            allowed.insert(actions[i]);
        } else {
            asks.push_back(
                {"action " + actions[i] + " listed, not allowed now", baseBody(examples, post, actions[i])});
        }
    }
    std::set<std::string> notListed = {"NOT-OFFERED"};
    const auto anywhere = actionsAnywhere.find(operation);
    if (anywhere != actionsAnywhere.end()) {
        notListed.insert(anywhere->second.begin(), anywhere->second.end());
    }
    for (const std::string& action : actions) {
        notListed.erase(action);
    }
    for (const std::string& action : notListed) {
        asks.push_back({"action " + action + " not listed", baseBody(examples, post, action)});
    }
    const json::Object* parameters = json::find<json::Object>(descriptor, "value", "parameters");
    if (parameters == nullptr) {
        return asks;
    }
    for (const Offer& offer : OFFERS) {
        if (operation != offer.operation || allowed.count(offer.action) == 0) {
            continue;
        }
        const std::string base = baseBody(examples, post, offer.action);
        if (offer.kind == OfferKind::MAXIMUM) {
            const json::Number* most = json::find<json::Number>(*parameters, offer.offer);
            if (most != nullptr) {
                const double past = most->Value() + 1;
                asks.push_back({std::string(offer.member) + " past " + offer.offer,
                                withParameter(base, offer.member, json::Number(past))});
            }
            continue;
        }
        const json::Array* list = json::find<json::Array>(*parameters, offer.offer);
        if (list == nullptr) {
            continue;
        }
        const std::vector<std::string> listed = textsOf(list, offer.field);
        std::set<std::string> others;
        const auto seen = offeredAnywhere.find(offerKey(operation, offer.offer));
        if (seen != offeredAnywhere.end()) {
            others = seen->second;
        }
        for (const std::string& value : listed) {
            others.erase(value);
        }
        if (offer.numbers) {
            double largest = 0;
            for (const std::string& value : listed) {
                largest = std::max(largest, std::stod(value));
            }
            for (const double id : {0.0, largest + 1, 65535.0}) {
                others.insert(std::to_string(static_cast<long long>(id)));
            }
            for (const std::string& value : listed) {
                others.erase(value);
            }
        } else {
            others.insert("NOT-OFFERED");
        }
        for (const std::string& value : others) {
            const json::UnknownElement element = offer.numbers
                                                     ? json::UnknownElement(json::Number(std::stod(value)))
                                                     : json::UnknownElement(json::String(value));
            asks.push_back({std::string(offer.member) + " " + value + " not in " + offer.offer,
                            withParameter(base, offer.member, element)});
        }
    }
    for (const NamedOffer& offer : NAMED_OFFERS) {
        if (operation != offer.operation || allowed.count(offer.action) == 0 ||
            json::find<json::Array>(*parameters, offer.offer) == nullptr) {
            continue;
        }
        const std::string controller =
            element.substr(0, element.find('/', std::string("/servers/0/controllers/").size()));
        std::string value = offer.notOffered;
        if (value[0] == '/') {
            value = PREFIX + controller + value;
        }
        json::UnknownElement named = json::String(value);
        if (offer.list) {
            json::Array one;
            one.Insert(json::String(value));
            named = one;
        }
        asks.push_back(
            {std::string(offer.member) + " " + offer.notOffered + " not in " + offer.offer,
             withParameter(baseBody(examples, post, offer.action), offer.member, named, offer.topLevel)});
    }
    return asks;
}

// Each descriptor path of the hardware with its write route, and what the
// descriptors of each operation list on any element.
struct Subject {
    std::string path;
    std::string operation;
    const Route* post;
};
struct Subjects {
    std::vector<Subject> subjects;
    std::map<std::string, std::set<std::string>> actionsAnywhere;
    OfferedAnywhere offeredAnywhere;

    // The asks of one subject, from the descriptor the server answers now.
    std::vector<Ask> asksNow(const Subject& subject, const std::vector<GuideExample>& examples,
                             const json::Object& descriptor) const
    {
        const std::string element = subject.path.substr(0, subject.path.rfind("/operations/"));
        return asksOf(subject.operation, descriptor, element, examples, *subject.post, actionsAnywhere,
                      offeredAnywhere);
    }
};

// Every descriptor of the hardware whose write twin is registered.
Subjects DescriptorOffers::subjectsOfHardware()
{
    std::vector<std::pair<const Route*, const Route*>> described;
    for (const Route& get : s_routes) {
        const std::size_t at = get.uriTemplate.rfind("/operations/");
        if (get.verb != "GET" || at == std::string::npos ||
            get.uriTemplate.find('{', at) != std::string::npos) {
            continue;
        }
        for (const Route& post : s_routes) {
            if (post.verb == "POST" && post.uriTemplate == get.uriTemplate) {
                described.emplace_back(&get, &post);
            }
        }
    }
    Subjects out;
    if (described.empty()) {
        ADD_FAILURE() << "no descriptor route with a write twin";
        return out;
    }
    for (const std::string& element : elements()) {
        for (const auto& pair : described) {
            const std::size_t at = pair.first->uriTemplate.rfind("/operations/");
            if (!ofTemplate(pair.first->uriTemplate.substr(0, at), element)) {
                continue;
            }
            const std::string operation =
                pair.first->uriTemplate.substr(at + std::string("/operations/").size());
            const std::string path = element + "/operations/" + operation;
            const json::Object descriptor = e2e::parse(full("GET", path));
            const json::Array* actions = json::find<json::Array>(descriptor, "value", "properties", "action");
            if (actions == nullptr) {
                continue;
            }
            // The routes are the suite's, held until its end.
            out.subjects.push_back({path, operation, pair.second});
            for (const std::string& action : textsOf(actions)) {
                out.actionsAnywhere[operation].insert(action);
            }
            for (const Offer& offer : OFFERS) {
                if (operation == offer.operation && offer.kind != OfferKind::MAXIMUM) {
                    for (const std::string& value :
                         textsOf(json::find<json::Array>(descriptor, "value", "parameters", offer.offer),
                                 offer.field)) {
                        out.offeredAnywhere[offerKey(operation, offer.offer)].insert(value);
                    }
                }
            }
        }
    }
    return out;
}

TEST_F(DescriptorOffers, EveryWriteAskedForWhatItsDescriptorDoesNotOfferIsRefusedAndSendsNothing)
{
    const std::vector<GuideExample> examples = e2e::readGuideExamples(ORVIK_E2E_API_GUIDE);
    const Subjects all = subjectsOfHardware();
    ASSERT_FALSE(all.subjects.empty());
    std::set<const Known*> metKnown;
    std::set<std::string> routes;
    int sent = 0;
    for (const Subject& subject : all.subjects) {
        const HttpResponse described = full("GET", subject.path);
        ASSERT_EQ(200, described.status) << subject.path << " " << described.body;
        for (const Ask& ask : all.asksNow(subject, examples, e2e::parse(described))) {
            const Known* known = nullptr;
            for (const Known& row : FOUND_NOT_YET_MENDED) {
                if (endsWith(subject.post->uriTemplate, row.routeEnd) && ask.name == row.ask) {
                    known = &row;
                }
            }
            routes.insert(subject.post->key());
            if (known != nullptr) {
                metKnown.insert(known);
                continue;
            }
            e2e::TraceCursor trace(s_trace);
            HttpResponse answer;
            const std::vector<std::string> changes = changesOf(e2e::commandsOf(
                trace, [&] { answer = full("POST", subject.path, ask.body); },
                [&](const std::string& first) {
                    if (!changesOf(first).empty()) {
                        restore();
                    }
                }));
            ++sent;
            const std::string code = e2e::statusCode(answer);
            bool withOk = false;
            for (const char* routeEnd : REFUSED_WITH_OK) {
                withOk = withOk || endsWith(subject.post->uriTemplate, routeEnd);
            }
            const bool refused =
                (answer.status >= 400 && answer.status < 500) || (withOk && answer.status == 200);
            EXPECT_TRUE(refused && !code.empty() && code != "0")
                << "POST " << subject.path << " " << ask.name << ": " << ask.body << "\n  answers "
                << answer.status << " " << answer.body;
            EXPECT_TRUE(changes.empty()) << "POST " << subject.path << " " << ask.name << ": " << ask.body
                                         << "\n  sends " << ::testing::PrintToString(changes);
            if (!changes.empty()) {
                restore();
            }
        }
    }
    std::cout << "descriptor offers: " << sent << " asks sent over " << all.subjects.size()
              << " descriptors of " << routes.size() << " routes, " << metKnown.size()
              << " kinds of ask found taken and not sent, " << s_restores << " restores\n";
    for (const Known* row : metKnown) {
        std::cout << "  not yet mended: " << row->routeEnd << " " << row->ask << ": " << row->reason << "\n";
    }
    for (const Known& row : FOUND_NOT_YET_MENDED) {
        EXPECT_EQ(1u, metKnown.count(&row)) << row.routeEnd << " " << row.ask << ": no ask of the test";
    }
}

// Asks sent inside a batch as well: the operation, and a part of the ask's
// name (asksOf) that picks the first such ask of the hardware.
struct BatchedAsk {
    const char* operation;
    const char* ask;
};
const BatchedAsk BATCHED_ASKS[] = {
    {"REBUILD", "listed, not allowed now"},
    {"PATROL-READ", "maxConcurrency past maxConcurrency"},
    {"LOCATE", "locateTimeInSec past maxLocateTimeInSec"},
    {"PROFILE", "id 65535 not in allowed"},
};

// A batch of one POST of `body` to `path`.
std::string batchOf(const std::string& path, const std::string& body)
{
    return R"({"requests": [{"uri": ")" + PREFIX + path +
           R"(", "verb": "POST", "header": {"contentType": "application/json"}, "body": )" + body + "}]}";
}

// A batch's sub-request is a client's request as much as the same request
// sent alone: what its element's descriptor does not offer now, and a body
// its route's contract refuses, are refused inside a batch with the answer
// the request alone gets, and nothing is sent.
TEST_F(DescriptorOffers, ABatchedWriteIsHeldToItsDescriptorAsTheSameRequestAlone)
{
    const std::vector<GuideExample> examples = e2e::readGuideExamples(ORVIK_E2E_API_GUIDE);
    const Subjects all = subjectsOfHardware();
    struct Sent {
        std::string what;
        std::string path;
        std::string body;
    };
    std::vector<Sent> cases;
    for (const BatchedAsk& row : BATCHED_ASKS) {
        const std::size_t before = cases.size();
        for (const Subject& subject : all.subjects) {
            if (cases.size() != before || subject.operation != row.operation) {
                continue;
            }
            for (const Ask& ask : all.asksNow(subject, examples, e2e::parse(full("GET", subject.path)))) {
                if (cases.size() == before && ask.name.find(row.ask) != std::string::npos) {
                    cases.push_back({subject.operation + " " + ask.name, subject.path, ask.body});
                }
            }
        }
        ASSERT_NE(before, cases.size())
            << row.operation << " " << row.ask << ": no element of the hardware has such an ask";
        if (std::string(row.operation) == "LOCATE") {
            cases.push_back({"LOCATE of a fraction of a second", cases.back().path,
                             R"({"action": "START", "parameters": {"locateTimeInSec": 0.25}})"});
        }
    }
    for (const Sent& c : cases) {
        SCOPED_TRACE(c.what);
        e2e::TraceCursor trace(s_trace);
        HttpResponse alone;
        HttpResponse batched;
        const std::vector<std::string> changes = changesOf(e2e::commandsOf(
            trace,
            [&] {
                alone = full("POST", c.path, c.body);
                batched = full("POST", "/servers/0/batch", batchOf(c.path, c.body));
            },
            [&](const std::string& first) {
                if (!changesOf(first).empty()) {
                    restore();
                }
            }));
        EXPECT_TRUE(alone.status >= 400 && alone.status < 500)
            << "POST " << c.path << " " << c.body << "\n  answers " << alone.status << " " << alone.body;
        ASSERT_EQ(200, batched.status) << batched.body;
        json::Object answers = e2e::parse(batched);
        const json::Object* inBatch = json::find<json::Object>(answers["responses"][0], "response", "body");
        ASSERT_NE(nullptr, inBatch) << batched.body;
        EXPECT_EQ(written(e2e::parse(alone)), written(*inBatch)) << "POST " << c.path << " " << c.body;
        EXPECT_TRUE(changes.empty()) << "POST " << c.path << " " << c.body << "\n  sends "
                                     << ::testing::PrintToString(changes);
        if (!changes.empty()) {
            restore();
        }
    }
}

} // namespace
