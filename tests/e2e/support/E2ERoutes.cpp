/*
 * Runs the route lister as a child process, parses its tab-separated output into Route values, and
 * turns templates into concrete paths. Output and errors of the child share one file, read after
 * it has been stopped, so the same text serves the failure message and the parsing.
 */
#include "e2e/support/E2ERoutes.h"

#include "e2e/support/ChildProcess.h"
#include "e2e/support/E2EServer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <sstream>
#include <thread>

namespace e2e {

std::string Route::path() const
{
    // The pattern stops at the first closing brace, so placeholders are replaced one by one:
    // "/a/{x}/b/{y}" becomes "/a/0/b/0".
    return std::regex_replace(uriTemplate, std::regex("\\{[^}]*\\}"), "0");
}

std::vector<Route> registeredRoutes(const std::string& lister, const std::string& pluginFolder)
{
    const std::string listerHome = testHome() + "/route-lister";
    ::mkdir(listerHome.c_str(), 0700);
    const std::string output = listerHome + "/routes.txt";
    ChildProcess child;
    child.start({lister, pluginFolder}, {{"ORVIKHOME", listerHome}}, output);
    // Sleeps at most 600 times 100 ms, one minute, and leaves early once the child has ended.
    for (int i = 0; i < 600 && child.running(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // Needed in both cases: it gives the exit code of a child that has ended, and signals one
    // still running, with 5 seconds to end. A failure here does not prevent the parsing below.
    EXPECT_EQ(0, child.stop(SIGTERM, std::chrono::seconds(5))) << readFile(output);

    std::vector<Route> routes;
    std::istringstream lines(readFile(output));
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        Route route;
        std::string session;
        std::string written;
        // Six fields are required; a line with fewer, such as a message on standard error, is
        // passed over silently. The seventh is read outside the condition, since getline fails
        // when nothing follows the last tab.
        if (std::getline(fields, route.verb, '\t') && std::getline(fields, route.uriTemplate, '\t') &&
            std::getline(fields, route.access, '\t') && std::getline(fields, session, '\t') &&
            std::getline(fields, written, '\t') && std::getline(fields, route.plugin, '\t')) {
            // The last field, empty for a row without terms.
            std::getline(fields, route.terms);
            route.sessionNeeded = session == "1";
            route.handlerWritten = written == "1";
            // The request path always begins with "/" below the prefix: a
            // template without one is never reached.
            if (route.uriTemplate.empty() || route.uriTemplate[0] != '/') {
                // Fails the test but continues, so the remaining rows are still collected.
                ADD_FAILURE() << route.key() << " (" << route.plugin
                              << "): a template without its leading \"/\"";
                continue;
            }
            routes.push_back(route);
        }
    }
    return routes;
}

} // namespace e2e
