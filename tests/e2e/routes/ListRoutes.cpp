// Lists every REST API the plugin manager registers: the built-in plugins of
// libHubrex and those of the plugin libraries in the folder given, loaded the
// way the server loads them (name order, RTLD_NOW | RTLD_LOCAL) but not
// started. One line per API, tab-separated:
//
//     <verb> <template> <session needed 0|1> <handler written 0|1> <plugin>
//
// Run with an install home of its own (ORVIKHOME): it logs like the server.

#include "launcher/Hubrex.h"
#include "plugins/framework/BasePluginProxy.h"
#include "plugins/framework/RestApiStatistics.h"

#include <dirent.h>
#include <dlfcn.h>

#include <cstdio>
#include <iostream>
#include <set>
#include <string>

namespace {

std::set<std::string> fileNames(const std::string& folder)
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
    return names;
}

bool handlerWritten(const plugins::BasePluginProxy& proxy, const http::RestApi& api)
{
    const std::vector<http::RestApi>& listed = proxy.getSupportedRestApis();
    for (std::size_t i = 0; i < listed.size(); ++i) {
        if (listed[i].get_verb() == api.get_verb() && listed[i].get_uri() == api.get_uri()) {
            return proxy.hasHandler(i);
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: ListRoutes <plugin folder>\n";
        return 2;
    }
    launcher::Hubrex* hubrex = launcher::Hubrex::get_instance();
    const std::string folder = argv[1];
    for (const std::string& name : fileNames(folder)) {
        // The library's registrations register its proxies while it loads.
        if (dlopen((folder + "/" + name).c_str(), RTLD_NOW | RTLD_LOCAL) == nullptr) {
            std::cerr << "cannot load " << name << ": " << dlerror() << "\n";
            return 1;
        }
    }
    for (const auto& entry : hubrex->getApiList()) {
        const plugins::BasePluginProxy& proxy = *entry.second->proxy;
        std::cout << entry.first.get_verb_str() << '\t' << entry.first.get_uri() << '\t'
                  << (entry.first.isAuthenticationRequired() ? 1 : 0) << '\t'
                  << (handlerWritten(proxy, entry.first) ? 1 : 0) << '\t' << proxy.getPluginName() << '\n';
    }
    return 0;
}
