// A second process for the layer's tests: registers one service through the
// SLP layer on the given interface, prints "registered <code>" and keeps the
// registration until its standard input closes.
//
//     SlpAgentProbe <interface> <url> <attributes>
#include "compat/slp/SlpNetwork.h"
#include "compat/slp/slp.h"

#include <cstdio>
#include <iostream>
#include <string>

namespace {
void report(SLPHandle, SLPError, void*) {}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: SlpAgentProbe <interface> <url> <attributes>\n");
        return 2;
    }
    slp::Settings settings;
    settings.interfaceName = argv[1];
    slp::configure(settings);
    SLPHandle handle = nullptr;
    SLPError result = SLPOpen("en", SLP_FALSE, &handle);
    if (result == SLP_OK) {
        result = SLPReg(handle, argv[2], 65535, "", argv[3], SLP_TRUE, report, nullptr);
    }
    std::printf("registered %d\n", static_cast<int>(result));
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    if (handle != nullptr) {
        SLPDereg(handle, argv[2], report, nullptr);
        SLPClose(handle);
    }
    return 0;
}
