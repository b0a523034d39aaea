/*
 * Runs the Python peer as a child process and talks to it through files in a temporary folder of
 * its own. In the agent role the constructor writes the services as JSON, starts the script and
 * waits for its "ready"; count then reads the script's counters while it runs, and the destructor
 * stops it before deleting the folder. The user-agent role is a single static call that runs the
 * script to its end and parses what it printed.
 */
#include "compat/slp/SlpPeer.h"

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include "support/WaitFor.h"

#include <boost/filesystem.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace slptest {

namespace {

namespace fs = boost::filesystem;

std::string peerScript()
{
    return std::string(ORVIK_SLP_PEER_SCRIPT);
}

// A file that does not exist yet reads as an empty string, which lets the constructor poll the
// output from the moment the process starts.
std::string readAll(const std::string& path)
{
    std::ifstream input(path);
    std::stringstream text;
    text << input.rdbuf();
    return text.str();
}

json::Object parse(const std::string& text)
{
    json::Object object;
    std::istringstream input(text);
    json::Reader::Read(object, input);
    return object;
}

} // namespace

SlpPeer::SlpPeer(const std::string& address, const std::vector<PeerService>& services,
                 const std::string& answerFrom)
{
    m_folder = fs::unique_path(fs::temp_directory_path() / "slp-peer-%%%%%%%%").string();
    fs::create_directories(m_folder);
    json::Array list;
    for (const PeerService& service : services) {
        json::Object entry;
        entry["url"] = json::String(service.url);
        entry["attributes"] = json::String(service.attributes);
        list.Insert(entry);
    }
    json::Object configuration;
    configuration["services"] = list;
    std::string text;
    json::Writer::Write(configuration, text);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the script is started on it.
    std::ofstream(m_folder + "/services.json") << text;
    const std::string output = m_folder + "/output.txt";
    std::vector<std::string> command = {"/usr/bin/python3", peerScript(),
                                        "--address",        address,
                                        "--config",         m_folder + "/services.json",
                                        "--counts",         m_folder + "/counts.json"};
    if (!answerFrom.empty()) {
        command.insert(command.end(), {"--answer-from", answerFrom});
    }
    m_process.start(command, {}, output);
    // The peer writes "ready" once it listens; it ends when it cannot.
    bool ready = false;
    testsupport::waitFor(
        [&] { return (ready = readAll(output).find("ready") != std::string::npos) || !m_process.running(); },
        testsupport::START_LIMIT);
    // The wait also ends when the process exits or the limit passes; only this flag tells those
    // cases from success.
    if (!ready) {
        throw std::runtime_error("the SLP peer did not start: " + readAll(output));
    }
}

SlpPeer::~SlpPeer()
{
    // The process goes first because it works with files in the folder. Removal reports through an
    // error code, so it cannot throw out of the destructor.
    m_process.stop(SIGTERM, std::chrono::seconds(5));
    boost::system::error_code ignored;
    fs::remove_all(m_folder, ignored);
}

int SlpPeer::count(const std::string& what) const
{
    // Read anew on each call, so the numbers follow the running peer.
    const json::Object counts = parse(readAll(m_folder + "/counts.json"));
    return static_cast<int>(counts[what].CastTo<json::Number>().Value());
}

json::Object SlpPeer::find(const std::string& address, const std::string& serviceType)
{
    const std::string folder = fs::unique_path(fs::temp_directory_path() / "slp-find-%%%%%%%%").string();
    fs::create_directories(folder);
    e2e::ChildProcess process;
    process.start({"/usr/bin/python3", peerScript(), "--address", address, "--find", serviceType}, {},
                  folder + "/output.txt");
    // The search ends by itself once its replies are in (it waits a minute at
    // most for the first one).
    testsupport::waitFor([&] { return !process.running(); }, testsupport::START_LIMIT);
    // Ends a search that outlasted the wait, so the output is no longer growing when it is read.
    process.stop(SIGTERM, std::chrono::seconds(5));
    const std::string output = readAll(folder + "/output.txt");
    boost::system::error_code ignored;
    fs::remove_all(folder, ignored);
    // Skips whatever was printed before the result object; without one, the output goes into the
    // exception.
    const std::size_t start = output.find("{\"urls\"");
    if (start == std::string::npos) {
        throw std::runtime_error("the SLP peer found nothing: " + output);
    }
    return parse(output.substr(start));
}

} // namespace slptest
