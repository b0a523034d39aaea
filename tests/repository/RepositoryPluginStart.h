#pragma once

// The start and the end of the programs that run the Repository plugin
// library through the plugin manager (one start per process): the process
// home holds a local installation's configuration, the controller library
// editions in "bin/" and the plugin library in "plugins/".
//
//     void* library = repotest::startRepositoryPlugin(R"({"tickMs": 0, "controllers": [...]})");
//     ASSERT_NE(library, nullptr);
//     ...
//     repotest::expectCacheRequestsAndShutdown();

#include "http/HTTPCommand.h"

#include <string>

namespace repotest {

// Lays out the home, loads `hardware` into the simulator and starts the
// plugin manager; the handle of library 100 (null when it did not load).
void* startRepositoryPlugin(const std::string& hardware);

// A POST of `uri` without a session below the prefix "/prefix"; its status.
http::HTTPCommand::HTTPStatus_ post(const std::string& uri);

// The library's cache requests answer 200; the shut-down uninitialises
// every edition before the library is unloaded.
void expectCacheRequestsAndShutdown();

} // namespace repotest
