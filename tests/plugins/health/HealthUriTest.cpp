// The element "uri" of a health request: accepted only when it names the
// request's own server (and controller), taken without its query, and the
// element part that child requests are built from.
#include "plugins/model/HealthUri.h"

#include <gtest/gtest.h>

namespace {

struct UriCase {
    const char* uri;
    const char* server;
    const char* controller; // "" for the server types
    bool accepted;
    const char* tail;
};

TEST(HealthElementUri, OnlyTheRequestsOwnServerAndController)
{
    const UriCase cases[] = {
        {"/api/servers/0/controllers/0", "0", "0", true, ""},
        {"/api/servers/0/controllers/0/physicalDevices/9", "0", "0", true, "/physicalDevices/9"},
        {"/anything/before/SERVERS/0/Controllers/0/virtualDrives/3", "0", "0", true, "/virtualDrives/3"},
        {"servers/0/controllers/0/energypack", "0", "0", true, "/energypack"},
        {"/api/servers/AbC/controllers/1", "abc", "1", true, ""},
        {"/api/servers/0", "0", "", true, ""},
        {"/api/servers/0/controllers/1", "0", "", true, "/controllers/1"},
        // The query never reaches a child path.
        {"/api/servers/0/controllers/0/physicalDevices/9?x=/servers/1", "0", "0", true, "/physicalDevices/9"},
        {"/api/servers/0/controllers/0?/../../servers/1/controllers/2", "0", "0", true, ""},
        // Another server or controller, or none at all.
        {"/api/servers/1/controllers/0/physicalDevices/9", "0", "0", false, ""},
        {"/api/servers/0/controllers/1/physicalDevices/9", "0", "0", false, ""},
        {"/api/servers/0/enclosures/0", "0", "0", false, ""},
        {"/api/servers/0", "0", "0", false, ""},
        {"/api/servers", "0", "", false, ""},
        {"/api/controllers/0", "0", "0", false, ""},
        {"", "0", "", false, ""},
        {"/api/servers/1", "0", "", false, ""},
        // The first "servers" decides.
        {"/api/servers/1/servers/0/controllers/0", "0", "0", false, ""},
        {"/api/servers/0/controllers/0?servers/1", "0", "1", false, ""},
    };
    for (const UriCase& c : cases) {
        plugins::model::ElementUri element;
        const bool accepted = plugins::model::checkElementUri(c.uri, c.server, c.controller, element);
        EXPECT_EQ(c.accepted, accepted) << c.uri;
        if (accepted) {
            EXPECT_EQ(c.tail, element.tail) << c.uri;
            EXPECT_EQ(std::string(c.uri).substr(0, std::string(c.uri).find('?')), element.uri) << c.uri;
        }
    }
}

TEST(HealthElementUri, ControllerElementTailOfAffectedElements)
{
    EXPECT_EQ("/physicalDevices/9",
              plugins::model::controllerElementTail("/api/servers/0/controllers/2/physicalDevices/9"));
    EXPECT_EQ("", plugins::model::controllerElementTail("/api/servers/0/controllers/2"));
    EXPECT_EQ("/energypack",
              plugins::model::controllerElementTail("/servers/0/controllers/2/energypack?a=b"));
    EXPECT_EQ("", plugins::model::controllerElementTail("/api/servers/0"));
    EXPECT_EQ("", plugins::model::controllerElementTail("/api/enclosures/0"));
}

} // namespace
