#pragma once

// The web front tests run the real FCGIWebServer of their process on a free
// loopback port, written into the process's configuration before it is read.

// The FastCGI port of this test process.
int webServerTestPort();

// Connects to the port and closes at once; true when the connection was taken.
bool connectToWebServer();
