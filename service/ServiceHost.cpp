#include "service/ServiceHost.h"

#include "launcher/StaleTemporaries.h"
#include "launcher/WebServer.h"
#include "service/MemoryTrimmer.h"
#include "utils/Exceptions.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/System.h"
#include "utils/SystemServiceRunner.h"
#include "utils/Thread.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

namespace service {

namespace {

const char* const CONFIGURATION_FILE = "/conf/Orvik.conf";
const char* const USAGE = "Given command is not supported. Please use any one of the following commands:\n"
                          "Orvik.exe start - to install the Orvik service\n"
                          "Orvik.exe stop - to un-install the Orvik service\n";
const char* const WITHOUT_SYSTEMD = "Without systemd, run the program without an argument, in the foreground "
                                    "(docs/OPERATING.md, \"Without systemd\").";

std::atomic<bool> g_runSucceeded(false);

void regenerateConfiguration()
{
    launcher::Preferences::get_instance()->reportFileProblem();
    try {
        launcher::Preferences::get_instance()->generate_config_file(CONFIGURATION_FILE);
    } catch (const std::exception& error) {
        // The values in memory still serve; the file is rewritten at the next start.
        utils::formatted_log_t(utils::CRITICAL, "%1%") % error.what();
        std::cerr << error.what() << std::endl;
    }
}

// A configuration file that is there but cannot serve (a folder, a FIFO, a
// device, a link to nothing or to a device, a file too large) is never
// replaced by defaults: the server says so and stops, leaving it as it is.
bool configurationUsable()
{
    const utils::Preferences* preferences = launcher::Preferences::get_instance();
    const std::string unusable = preferences->unusableFile();
    if (unusable.empty()) {
        return true;
    }
    const std::string message = "configuration file " + preferences->getConfigurationFile() +
                                " cannot be used (" + unusable +
                                "): the server does not start and leaves it as it is";
    utils::formatted_log_t(utils::CRITICAL, "%1%") % message;
    std::cerr << message << std::endl;
    return false;
}

void stopStep()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "stop");
    http::WebServer::get_instance()->stop();
}

// Said at every start while it holds: a server that checks no session must
// not pass unnoticed.
void warnOfBypassedAuthentication()
{
    if (utils::Preferences::get_instance()->authenticationBypassed()) {
        utils::formatted_log_t(utils::ERROR,
                               "bypassAuthentication is on: every request is served with full access and no "
                               "session check; set bypassAuthentication = false in conf/Orvik.conf");
    }
}

int serve()
{
    warnOfBypassedAuthentication();
    const MemoryTrimmer trimmer;
    // The stop signals go to the service runner's wait, never to another thread.
    utils::ServiceRunner::blockStopSignals();
    utils::Thread runThread("run thread", []() {
        g_runSucceeded.store(run());
        // Wake the main thread's wait, whether the server stopped on request
        // or failed: the process must not stay up serving nothing.
        ::kill(::getpid(), SIGTERM);
    });
    utils::System::get_instance()->runService();
    stopStep();
    // Returning while "run thread" still runs would race static destructors.
    runThread.join();
    return g_runSucceeded.load() ? EXIT_OK : EXIT_FAILED;
}

} // namespace

bool run()
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "run");
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "test");
    try {
        http::WebServer::get_instance()->start();
        return true;
    } catch (const utils::AppException& error) {
        utils::formatted_log_t(utils::CRITICAL, "%1%") % error.what();
        std::cerr << error.what() << std::endl;
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::CRITICAL, "%1%") % error.what();
        std::cerr << error.what() << std::endl;
    }
    return false;
}

namespace {

// `Orvik start`: systemd is asked first, so that a host without it keeps its
// configuration as it is; then the configuration is rewritten as at every
// start and the unit installed.
int installService(const char* program)
{
    std::string failure;
    utils::System* system = utils::System::get_instance();
    if (system->serviceManagerRuns(failure)) {
        regenerateConfiguration();
        if (system->executeService(program, failure)) {
            return EXIT_OK;
        }
    }
    std::cerr << "OrvikService NOT installed successfully: " << failure << ". " << WITHOUT_SYSTEMD
              << std::endl;
    return EXIT_FAILED;
}

// `Orvik stop`: removes the unit (its file also where systemctl fails) and
// leaves the configuration as it is.
int uninstallService()
{
    stopStep();
    std::string failure;
    if (!utils::System::get_instance()->uninstallService(failure)) {
        std::cerr << "OrvikService NOT Un-Installed successfully: " << failure << "." << std::endl;
        return EXIT_FAILED;
    }
    return EXIT_OK;
}

} // namespace

int runHost(int argc, char** argv)
{
    utils::formatted_log_t(utils::FUNCTION_ENTRY, "main");
    if (!configurationUsable()) {
        utils::formatted_log_t::uninitializeLogger();
        return EXIT_FAILED;
    }
    int result = EXIT_OK;
    if (argc >= 3) {
        regenerateConfiguration();
        utils::formatted_log_t(utils::CRITICAL, "Invalid number of arguments :'%1%'") % argc;
        std::cerr << USAGE;
        result = EXIT_USAGE;
    } else if (argc == 2) {
        utils::formatted_log_t(utils::DEBUG, "binaryPath :'%1%'") % argv[0];
        const std::string command = argv[1];
        if (command == "start") {
            utils::formatted_log_t(utils::DEBUG, "In the Main Start option");
            result = installService(argv[0]);
        } else if (command == "stop") {
            utils::formatted_log_t(utils::DEBUG, "In the Main Stop option");
            result = uninstallService();
        } else {
            regenerateConfiguration();
            utils::formatted_log_t(utils::DEBUG, USAGE);
            std::cerr << USAGE;
            result = EXIT_USAGE;
        }
    } else {
        // Before this run's first replacing write, the configuration's.
        launcher::clearStaleTemporaries();
        regenerateConfiguration();
        result = serve();
    }
    utils::formatted_log_t::uninitializeLogger();
    return result;
}

} // namespace service
