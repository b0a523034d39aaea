/*
 * Keeps the announcement of the local server in step with its description.
 * registerServiceDiscovery stores and announces the first text and starts the monitor thread,
 * which calls pollOnce until stop. Each poll compares a fresh text with the stored one and goes
 * through updateSLPRegistration when they differ. The stored text is shared by the process under
 * its own mutex, m_mutex guards the URL and the local-only flag, and m_stopMutex guards the start
 * and the end of the monitor.
 */
#include "discovery/LocalRegistration.h"

#include "discovery/DiscoveryHost.h"

#include "utils/Contained.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Array.h"
#include "json/Elements.h"
#include "json/Writer.h"

#include <pthread.h>

#include <chrono>

namespace discovery {

namespace {

const char* const LOCAL_ADDRESS = "127.0.0.1";

// Guards the text below, which the monitor thread writes while other threads may ask for it;
// storedDescription therefore hands out a copy.
std::mutex g_descriptionMutex;
std::string g_storedDescription;

void storeDescription(const std::string& text)
{
    std::lock_guard<std::mutex> lock(g_descriptionMutex);
    g_storedDescription = text;
}

// "properties" / "os" / "network" / "nics", made (an empty array) when missing.
json::Array& nicsOf(json::Object& document)
{
    return document["properties"]["os"]["network"]["nics"];
}

} // namespace

LocalRegistration::LocalRegistration(Pelorin& pelorin, DocumentReader reader)
    : m_pelorin(pelorin), m_reader(std::move(reader))
{
}

LocalRegistration::~LocalRegistration()
{
    // The monitor uses this object's members, and destroying a std::thread that is still joinable
    // ends the process, so it is joined first.
    stop();
}

std::string LocalRegistration::storedDescription()
{
    std::lock_guard<std::mutex> lock(g_descriptionMutex);
    return g_storedDescription;
}

std::string LocalRegistration::registrationUrl() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registrationUrl;
}

bool LocalRegistration::isOnlyLocalReg() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_onlyLocal;
}

// Asks the host anew on each call and takes no lock, which lets updateSLPRegistration call it
// while holding m_mutex.
std::string LocalRegistration::getSlpRegistrationUrl()
{
    std::string ip;
    if (!discoveryHost().serverIp(ip)) {
        return std::string();
    }
    return std::string(REGISTRATION_URL_PREFIX) + ip + ":" +
           utils::Preferences::get_instance()->get_listening_port();
}

// Spaces inside values go too: {"name" : "Rack 4"} becomes {"name":"Rack4"}. Line breaks stay. The
// result is what pollOnce compares, so both texts must come through here.
std::string LocalRegistration::compactText(const json::Object& document)
{
    std::string text;
    json::Writer::Write(document, text);
    utils::formatted_log_t(utils::DEBUG, "strJsonStringStream.str():%1%") % text;
    utils::formatted_log_t(utils::DEBUG, "strJsonString size before trim:%1%") % text.size();
    utils::StringHelper::replace(text, "\t", "");
    utils::formatted_log_t(utils::DEBUG, "strJsonString size after trim:%1%") % text.size();
    utils::StringHelper::replace(text, " ", "");
    utils::formatted_log_t(utils::DEBUG, "strJsonString size after replace space:%1%") % text.size();
    utils::formatted_log_t(utils::DEBUG, "String that is going to be registered is:%1%") % text;
    return text;
}

bool LocalRegistration::readDescription(std::string& text, bool addNics, bool& noNics)
{
    json::Object document;
    const bool answered = m_reader(document);
    if (addNics) {
        // Has to come before compactText: nicsOf makes a missing array in the document, and the
        // text then carries it. Without `addNics`, `noNics` is left as the caller set it.
        noNics = nicsOf(document).Empty();
    }
    text = compactText(document);
    return answered;
}

void LocalRegistration::registerServiceDiscovery()
{
    // The host is described from what it has: without an address of its own
    // it stands for itself on the loopback address and is not announced.
    std::string ip;
    const bool addressed = discoveryHost().serverIp(ip);
    if (!addressed) {
        ip = LOCAL_ADDRESS;
    }
    m_notes.noteAddress(addressed, ip);
    std::string text;
    bool noNics = false;
    readDescription(text, true, noNics);
    storeDescription(text);
    const std::string url = getSlpRegistrationUrl();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Written together with the URL under one lock, so the two are changed as a pair.
        m_onlyLocal = noNics || !addressed;
        m_registrationUrl = url;
    }
    utils::formatted_log_t(utils::DEBUG, "isOnlyLocalReg:%1%") % noNics;
    utils::formatted_log_t(utils::DEBUG, "strIp:%1%") % ip;
    if (addressed && !(noNics && ip == LOCAL_ADDRESS)) {
        utils::formatted_log_t(utils::DEBUG, "The IP is not local so going for the SLP registration");
        const std::uint16_t result = m_pelorin.registerSLPService(text, false, url);
        if (result != 0) {
            utils::formatted_log_t(utils::DEBUG, "Registration Failed WIth return code = %1%") % result;
        }
    }
    // Checked and started under the mutex that stop uses to set m_stopping: a second call starts
    // no second monitor, and after stop none is started again.
    std::lock_guard<std::mutex> lock(m_stopMutex);
    if (!m_monitor.joinable() && !m_stopping) {
        m_monitor = std::thread(&LocalRegistration::runMonitor, this);
    }
}

void LocalRegistration::pollOnce()
{
    std::string ip;
    const bool addressed = discoveryHost().serverIp(ip);
    m_notes.noteAddress(addressed, addressed ? ip : LOCAL_ADDRESS);
    std::string text;
    bool unused = false;
    // A failed read leaves the stored text and the registration as they are; the next poll tries
    // again.
    if (!readDescription(text, false, unused)) {
        return;
    }
    const std::string stored = storedDescription();
    if (text == stored) {
        utils::formatted_log_t(utils::DEBUG, "Both local stored and the updated JSON strings are matching");
    } else {
        utils::formatted_log_t(
            utils::DEBUG, "Both the IP set has values are not matching hence going for the re-registration");
        // The URL kept from the last registration is passed, not a new one, because the host's
        // address may have changed since and the old announcement must be found under its old URL.
        updateSLPRegistration(text, true, registrationUrl());
    }
    utils::formatted_log_t(utils::DEBUG, "strJsonString in getDiscoveredServers:%1%") % text;
    utils::formatted_log_t(utils::DEBUG, "strLocalJsonString in getDiscoveredServers::%1%") % stored;
    // Stored after the re-registration: if that throws, the old text stays and a later poll still
    // sees the difference.
    storeDescription(text);
}

// Withdraws the old URL, drops the old address from discovery's servers, works out the new URL and
// flag, and then registers the new text. The old entry goes first so that a changed address does
// not leave the server listed twice.
void LocalRegistration::updateSLPRegistration(const std::string& description, bool isUpdate,
                                              const std::string& oldUrl)
{
    // Nothing was announced without an address.
    if (!oldUrl.empty()) {
        m_pelorin.deRegisterSLPService(oldUrl);
    }
    const std::string prefix = REGISTRATION_URL_PREFIX;
    const std::size_t portLength = utils::Preferences::get_instance()->get_listening_port().size() + 1;
    if (oldUrl.compare(0, prefix.size(), prefix) == 0 && oldUrl.size() >= prefix.size() + portLength) {
        const std::string oldIp = oldUrl.substr(prefix.size(), oldUrl.size() - prefix.size() - portLength);
        utils::formatted_log_t(utils::DEBUG, "strRegIP:%1%") % oldIp;
        m_pelorin.removeSpecificServer(oldIp);
    }
    std::string ip;
    bool onlyLocal = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (discoveryHost().serverIp(ip)) {
            m_onlyLocal = ip == LOCAL_ADDRESS || ip.empty();
        }
        // Copied out so that the SLP calls below run without m_mutex; registrationUrl takes that
        // mutex itself and would deadlock inside this block.
        onlyLocal = m_onlyLocal;
        m_registrationUrl = getSlpRegistrationUrl();
    }
    utils::formatted_log_t(utils::DEBUG, "isOnlyLocalReg:%1%") % onlyLocal;
    if (!onlyLocal) {
        utils::formatted_log_t(utils::DEBUG, "The IP is not local so going for the SLP registration");
        m_pelorin.registerSLPService(description, isUpdate, registrationUrl());
    }
}

void LocalRegistration::runMonitor()
{
    ::pthread_setname_np(::pthread_self(), "IPChangeMonitor");
    // Read once, so a changed setting does not reach a monitor that is already running.
    const unsigned int interval = utils::Preferences::get_instance()->getIPChangePollingInterval();
    // Runs on this thread because resolving the name can take long, and the caller of
    // registerServiceDiscovery should not wait for it.
    utils::runContained([this] { m_notes.noteName(); }, "IP change monitor: the host name check failed");
    for (;;) {
        // The first poll follows at once, before any waiting.
        utils::runContained([this] { pollOnce(); }, "IP change monitor: a poll failed");
        std::unique_lock<std::mutex> lock(m_stopMutex);
        // The predicate is tested before the wait, so a stop that came during the poll ends the
        // loop without another interval. It also keeps spurious wake-ups from ending the wait
        // early.
        if (m_stopCondition.wait_for(lock, std::chrono::seconds(interval), [this] { return m_stopping; })) {
            return;
        }
    }
}

void LocalRegistration::stop()
{
    {
        // Released before the join: the monitor needs this mutex to leave its wait, and holding it
        // here would block both threads for good.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopCondition.notify_all();
    // False when the monitor was never started or is already joined, which makes a repeated stop
    // harmless.
    if (m_monitor.joinable()) {
        m_monitor.join();
    }
}

} // namespace discovery
