// A plugin library for tests of loading, start-up, dispatch and shut-down.
// Built several times with a different library identifier and name
// (TEST_PLUGIN_ID, TEST_PLUGIN_NAME). It records what happens to it, one line
// per event, in the file named by ORVIK_TEST_PLUGIN_EVENTS when that is set:
// "<name> start", "<name> stop", "<name> unload".
//
// REST APIs (no session needed, apart from the last):
//   GET  /servers/{server_id}/testplugin/<name>          {"plugin", "server", "started", "ticks"}
//   POST /servers/{server_id}/testplugin/<name>/echo     the request body back
//   GET  /servers/{server_id}/testplugin/<name>/nested   the answer of the first API for server 0, in-process
//   GET  /servers/{server_id}/testplugin/<name>/protected  needs a session
//   GET  /servers/{server_id}/testplugin/<name>/slow       answers a large body after 1.5 seconds
//   GET  /servers/{server_id}/testplugin/<name>/hold       waits (20 seconds at most) for a release,
//                                                          {"released": whether one came}
//   GET  /servers/{server_id}/testplugin/<name>/release    releases every waiting hold
//
// Start-up starts a thread that ticks until shut-down joins it: the library
// must not be unloaded before its thread has ended. When
// ORVIK_TEST_PLUGIN_FAIL_START names this plugin, its start-up throws after
// starting the thread.

#include "http/RestApi.h"
#include "launcher/Hubrex.h"
#include "plugins/framework/BasePlugin.h"
#include "plugins/framework/PluginLibraryExports.h"
#include "plugins/framework/PluginRegistration.h"
#include "plugins/framework/RoutedPluginProxy.h"
#include "utils/Logger.h"
#include "json/Elements.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#ifndef TEST_PLUGIN_ID
#define TEST_PLUGIN_ID 300
#endif
#ifndef TEST_PLUGIN_NAME
#define TEST_PLUGIN_NAME "alpha"
#endif

namespace testplugin {

namespace {

const std::string NAME = TEST_PLUGIN_NAME;
const std::string BASE = "/servers/{server_id}/testplugin/" + NAME;

void recordEvent(const std::string& event)
{
    const char* file = std::getenv("ORVIK_TEST_PLUGIN_EVENTS");
    if (file != nullptr && *file != '\0') {
        std::ofstream out(file, std::ios::app);
        out << NAME << " " << event << "\n";
    }
}

// What start-up made: the ticking thread and its stop flag.
struct Ticker {
    std::mutex mutex;
    std::condition_variable wake;
    bool stop = false;
    std::atomic<int> ticks{0};
    std::thread thread;
    std::atomic<bool> started{false};

    void start()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stop = false;
        }
        thread = std::thread([this]() {
            std::unique_lock<std::mutex> lock(mutex);
            while (!stop) {
                ++ticks;
                wake.wait_for(lock, std::chrono::milliseconds(50));
            }
        });
        started = true;
    }

    void join()
    {
        {
            std::lock_guard<std::mutex> guard(mutex);
            stop = true;
        }
        wake.notify_all();
        if (thread.joinable()) {
            thread.join();
        }
        started = false;
    }
};

Ticker& ticker()
{
    static Ticker instance;
    return instance;
}

// Holds requests until another request releases them.
struct Holder {
    std::mutex mutex;
    std::condition_variable released;
    int generation = 0;
};

Holder& holder()
{
    static Holder instance;
    return instance;
}

struct UnloadRecorder {
    ~UnloadRecorder() { recordEvent("unload"); }
};
const UnloadRecorder unloadRecorder;

} // namespace

class TestPlugin : public plugins::BasePlugin {
public:
    TestPlugin(http::HTTPCommand* command, const plugins::BasePluginProxy* proxy) : BasePlugin(command, proxy)
    {
        bindRoutes(this, routes());
    }

    static const plugins::RouteTable<TestPlugin>& routes()
    {
        using http::RestApi;
        static const plugins::RouteTable<TestPlugin> table = {
            {RestApi::GET, BASE, plugins::Access::None, &TestPlugin::describe},
            {RestApi::POST, BASE + "/echo", plugins::Access::None, &TestPlugin::echo},
            {RestApi::GET, BASE + "/nested", plugins::Access::None, &TestPlugin::nested},
            {RestApi::GET, BASE + "/protected", plugins::Access::Session, &TestPlugin::describe},
            {RestApi::GET, BASE + "/slow", plugins::Access::None, &TestPlugin::slow},
            {RestApi::GET, BASE + "/hold", plugins::Access::None, &TestPlugin::hold},
            {RestApi::GET, BASE + "/release", plugins::Access::None, &TestPlugin::release},
        };
        return table;
    }

private:
    http::HTTPCommand::HTTPStatus_ describe(const plugins::RequestTarget& parameters, const json::Object&,
                                            json::Object& response)
    {
        response["plugin"] = json::String(NAME);
        response["server"] = json::String(parameters.serverId());
        response["started"] = json::Boolean(ticker().started.load());
        response["ticks"] = json::Number(ticker().ticks.load());
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ echo(const plugins::RequestTarget&, const json::Object& request,
                                        json::Object& response)
    {
        response = request;
        return http::HTTPCommand::HTTP_SUCCESS_CREATED;
    }

    http::HTTPCommand::HTTPStatus_ slow(const plugins::RequestTarget&, const json::Object&,
                                        json::Object& response)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        response["filler"] = json::String(std::string(512 * 1024, 'x'));
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ hold(const plugins::RequestTarget&, const json::Object&,
                                        json::Object& response)
    {
        std::unique_lock<std::mutex> lock(holder().mutex);
        const int generation = holder().generation;
        // Until the test releases it (a minute at most: the test may run late on a loaded machine).
        const bool released = holder().released.wait_for(
            lock, std::chrono::seconds(60), [generation] { return holder().generation != generation; });
        response["released"] = json::Boolean(released);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ release(const plugins::RequestTarget&, const json::Object&, json::Object&)
    {
        std::lock_guard<std::mutex> lock(holder().mutex);
        ++holder().generation;
        holder().released.notify_all();
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }

    http::HTTPCommand::HTTPStatus_ nested(const plugins::RequestTarget&, const json::Object&,
                                          json::Object& response)
    {
        const http::RestApi child(http::RestApi::GET, "/servers/0/testplugin/" + NAME, true);
        json::Object answer;
        const http::HTTPCommand::HTTPStatus_ status = executePlugin(&child, answer);
        response["child"] = answer;
        response["childStatus"] = json::Number(status);
        return http::HTTPCommand::HTTP_SUCCESS_OK;
    }
};

class TestPluginProxy : public plugins::RoutedPluginProxy<TestPlugin> {
public:
    using RoutedPluginProxy::RoutedPluginProxy;

    std::string getPluginName() const override { return "TestPlugin-" + NAME; }
    std::uint32_t getPluginLoadOrder() const override { return TEST_PLUGIN_ID; }

    void startup(const plugins::PluginHost* host) override
    {
        BasePluginProxy::startup(host);
        ticker().start();
        recordEvent("start");
        const char* failing = std::getenv("ORVIK_TEST_PLUGIN_FAIL_START");
        if (failing != nullptr && NAME == failing) {
            throw std::runtime_error("test plugin " + NAME + " refuses to start");
        }
        utils::formatted_log_t(utils::INFO, "test plugin %1% started") % NAME;
    }

    void shutdown() override
    {
        ticker().join();
        recordEvent("stop");
        utils::formatted_log_t(utils::INFO, "test plugin %1% stopped") % NAME;
    }
};

namespace {
const plugins::PluginRegistration<TestPluginProxy> registration;
}

} // namespace testplugin

ORVIK_PLUGIN_LIBRARY_EXPORTS(TEST_PLUGIN_ID)
