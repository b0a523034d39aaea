// Lists every REST API the plugin manager registers, with the access its
// route row declares (plugins/framework/RouteTable.h): the built-in plugins
// of libHubrex and those of the plugin libraries given, loaded the way the
// server loads them (name order within a folder, RTLD_NOW | RTLD_LOCAL) but
// not started.
//
//     ListRoutes <plugin folder>
//         one line per API, tab-separated:
//         <verb> <template> <access> <session needed 0|1> <handler written 0|1> <plugin> <terms>
//     ListRoutes --markdown <source root> <plugin library>...
//         the route list docs/ROUTES.md: verb, template, what the route does
//         (tools/routes/descriptions.tsv), access, the row's terms and its declaration
//         (file:line from the source root), then the body each write row
//         declares (BodyTable.h); exit status 1 when a route has
//         no description, a description names no route or a template lacks
//         its leading "/"
//     ListRoutes --undeclared-writes <plugin library>...
//         the write routes (POST, PUT, DELETE) whose row declares no body
//         (plugins/support/BodyContract.h), one "<verb> <template>" a line
//
// Run with an install home of its own (ORVIKHOME): it logs like the server.

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RestApiStatistics.h"
#include "plugins/framework/RouteAccess.h"
#include "routes/BodyTable.h"
#include "routes/RouteDescriptions.h"
#include "routes/RowLine.h"

#include <dirent.h>
#include <dlfcn.h>

#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using routes::RouteDescriptions;

std::vector<std::string> librariesIn(const std::string& folder)
{
    std::set<std::string> names;
    if (DIR* directory = opendir(folder.c_str())) {
        while (const dirent* entry = readdir(directory)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") {
                names.insert(name);
            }
        }
        closedir(directory);
    }
    std::vector<std::string> paths;
    for (const std::string& name : names) {
        paths.push_back(folder + "/" + name);
    }
    return paths;
}

// The library's registrations register its proxies while it loads.
bool load(const std::vector<std::string>& libraries)
{
    for (const std::string& library : libraries) {
        if (dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
            std::cerr << "cannot load " << library << ": " << dlerror() << "\n";
            return false;
        }
    }
    return true;
}

// The row behind a registered API, or null for an API its proxy does not list.
const plugins::RouteFacts* factsOf(const plugins::RestApiStatistics& record)
{
    return record.index == plugins::BasePluginProxy::NOT_LISTED ? nullptr
                                                                : &record.proxy->routeFacts(record.index);
}

void listForTests()
{
    for (const auto& entry : launcher::Hubrex::get_instance()->getApiList()) {
        const plugins::BasePluginProxy& proxy = *entry.second->proxy;
        const plugins::RouteFacts* facts = factsOf(*entry.second);
        std::cout << entry.first.get_verb_str() << '\t' << entry.first.get_uri() << '\t'
                  << (facts ? plugins::accessName(facts->access) : "") << '\t'
                  << (entry.first.isAuthenticationRequired() ? 1 : 0) << '\t'
                  << (proxy.hasHandler(entry.second->index) ? 1 : 0) << '\t' << proxy.getPluginName() << '\t'
                  << (facts ? plugins::termNames(facts->terms) : "") << '\n';
    }
}

void listUndeclaredWrites()
{
    for (const auto& entry : launcher::Hubrex::get_instance()->getApiList()) {
        const plugins::RouteFacts* facts = factsOf(*entry.second);
        const std::string verb = entry.first.get_verb_str();
        if ((verb == "POST" || verb == "PUT" || verb == "DELETE") &&
            (facts == nullptr || facts->contract == nullptr)) {
            std::cout << verb << ' ' << entry.first.get_uri() << '\n';
        }
    }
}

// `file` as the compiler named it, from the source root.
std::string fromRoot(std::string file, const std::string& root)
{
    if (file.compare(0, root.size() + 1, root + "/") == 0) {
        file.erase(0, root.size() + 1);
    }
    while (file.compare(0, 2, "./") == 0 || file.compare(0, 3, "../") == 0) {
        file.erase(0, file.find('/') + 1);
    }
    return file;
}

std::string declaration(const plugins::RouteFacts& facts, std::size_t index, const std::string& root)
{
    const std::string file = fromRoot(facts.file, root);
    std::ifstream in(root + "/" + file);
    std::ostringstream text;
    text << in.rdbuf();
    return file + ":" + std::to_string(routes::rowLine(text.str(), facts.line, index));
}

// The bodies of the write rows that declare one, in the order of the table.
void listBodies()
{
    std::cout << "\n## Bodies\n\n"
                 "The body each write route takes, as its row declares it\n"
                 "(`plugins/support/BodyContract.h`): each member by its path in the body (`[]` stands for\n"
                 "every element of an array), what it takes (kind, range, the actions or texts it holds,\n"
                 "an array's count and whether an element may come twice) and whether it is required or\n"
                 "what an absent one stands for. A body that breaks it is refused with the answer named,\n"
                 "followed by a second status of the same code that names the member, what it takes and\n"
                 "what it was given; nothing is sent. What the element offers at the time (its descriptor)\n"
                 "is checked after this by the handler.\n";
    for (const auto& entry : launcher::Hubrex::get_instance()->getApiList()) {
        const plugins::RouteFacts* facts = factsOf(*entry.second);
        if (facts == nullptr || facts->contract == nullptr) {
            continue;
        }
        std::cout << "\n### " << entry.first.get_verb_str() << " `" << entry.first.get_uri() << "`\n\n"
                  << routes::bodyTable(*facts->contract);
    }
}

// False, with the faults on standard error, when a route has no description,
// a description no route or a template no leading "/".
bool listMarkdown(const std::string& root)
{
    const std::string table = root + "/tools/routes/descriptions.tsv";
    std::ifstream input(table);
    if (!input) {
        std::cerr << "cannot read " << table << "\n";
        return false;
    }
    RouteDescriptions descriptions = routes::readDescriptions(input);
    bool complete = descriptions.faults.empty();
    for (const std::string& fault : descriptions.faults) {
        std::cerr << table << ": " << fault << "\n";
    }
    std::cout
        << "# REST routes\n\n"
           "Every REST API the server registers (its built-in plugins and the plugin libraries it\n"
           "installs), one per line: verb, URI template, what it does, the access its route row\n"
           "declares (`plugins/framework/RouteTable.h`), the row's terms and where the row is declared.\n"
           "A term says what else the answer depends on: \"session cookie\" (a request without one\n"
           "is refused, 400 without a body, or 401 where it says so), \"content by access\" (what\n"
           "the answer holds depends on the caller's access level), \"live session\" (a cookie whose\n"
           "session has ended is refused, 401) and \"writes a file\" (a GET that\n"
           "writes a report or download file, which a page of another site may not ask for).\n"
           "docs/API.md shows the requests with their bodies; \"Bodies\" below lists, for each\n"
           "write route, the body it takes as its row declares it (the declaration the server checks).\n\n"
           "Written by `tools/routes/ListRoutes` from the route rows and the descriptions in\n"
           "`tools/routes/descriptions.tsv`; a test fails while this file and the rows (their body\n"
           "declarations too) disagree or a route has no description. Regenerate it with\n"
           "`cmake --build <build folder> --target routes-doc`.\n\n"
           "| Verb | Template | What it does | Access | Terms | Row |\n"
           "|---|---|---|---|---|---|\n";
    for (const auto& entry : launcher::Hubrex::get_instance()->getApiList()) {
        const plugins::RouteFacts* facts = factsOf(*entry.second);
        const std::string route = entry.first.get_verb_str() + " " + entry.first.get_uri();
        const auto description = descriptions.byRoute.find(route);
        if (description == descriptions.byRoute.end()) {
            std::cerr << table << ": no description of " << route << "\n";
            complete = false;
        }
        if (entry.first.get_uri().compare(0, 1, "/") != 0) {
            std::cerr << route << ": the template lacks its leading \"/\"; no request path reaches it\n";
            complete = false;
        }
        std::cout << "| " << entry.first.get_verb_str() << " | `" << entry.first.get_uri() << "` | "
                  << (description == descriptions.byRoute.end() ? "" : description->second) << " | "
                  << (facts ? plugins::accessName(facts->access) : "") << " | "
                  << (facts ? plugins::termNames(facts->terms) : "") << " | "
                  << (facts ? declaration(*facts, entry.second->index, root) : "") << " |\n";
        if (description != descriptions.byRoute.end()) {
            descriptions.byRoute.erase(description);
        }
    }
    listBodies();
    for (const auto& stale : descriptions.byRoute) {
        std::cerr << table << ": " << stale.first << " is no registered route\n";
        complete = false;
    }
    return complete;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1) {
        launcher::Hubrex::get_instance();
        if (!load(librariesIn(args[0]))) {
            return 1;
        }
        listForTests();
        return 0;
    }
    if (args.size() >= 2 && args[0] == "--markdown") {
        launcher::Hubrex::get_instance();
        if (!load(std::vector<std::string>(args.begin() + 2, args.end()))) {
            return 1;
        }
        return listMarkdown(args[1]) ? 0 : 1;
    }
    if (!args.empty() && args[0] == "--undeclared-writes") {
        launcher::Hubrex::get_instance();
        if (!load(std::vector<std::string>(args.begin() + 1, args.end()))) {
            return 1;
        }
        listUndeclaredWrites();
        return 0;
    }
    std::cerr << "usage: ListRoutes <plugin folder>\n"
                 "       ListRoutes --markdown <source root> <plugin library>...\n"
                 "       ListRoutes --undeclared-writes <plugin library>...\n";
    return 2;
}
