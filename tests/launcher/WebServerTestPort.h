#pragma once

// The web front tests run the real FCGIWebServer of their process on a free
// loopback port, written into the process's configuration before it is read.

#include <future>
#include <string>

// The FastCGI port of this test process.
int webServerTestPort();

// Connects to the port and closes at once; true when the connection was taken.
bool connectToWebServer();

// Runs the web front's start on a thread of its own: "returned" when start
// returned, else the text of what it threw.
std::future<std::string> startWebServer();
