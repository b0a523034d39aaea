/*
 * Registers the local server with SLP, collects the servers that other hosts announce and merges
 * both into one list. registerSLPService opens the registration's handle and, on a gateway, starts
 * a thread that repeats runDiscoveryPass until stop(). In a pass SLPFindSrvs reports URLs to
 * slpUrlCallback, which looks up their attributes; slpAttributeCallback then puts the description
 * into m_scanMap, and the finished map goes to DiscoveryMap. A registration must come first,
 * because discoverSLPServers gives up while m_handle is empty. discoveredServers reads
 * DiscoveryMap, falls back on m_scanMap and lays the own registration over either.
 */
#include "discovery/RemotePelorin.h"

#include "discovery/Announcement.h"
#include "discovery/DiscoveryHost.h"
#include "discovery/DiscoveryMap.h"
#include "discovery/HeartbeatRecord.h"
#include "discovery/MulticastHeartBeat.h"
#include "discovery/OwnHost.h"

#include "compat/slp/SlpNetwork.h"
#include "compat/slp/SlpServiceUrl.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"
#include "utils/StringHelper.h"
#include "json/Elements.h"

#include <pthread.h>

#include <chrono>
#include <cstdlib>

namespace discovery {

namespace {

const unsigned short REGISTRATION_LIFETIME = 65535;
const std::uint16_t NO_HANDLE = 65535;

bool isGateway()
{
    return utils::Preferences::get_instance()->getInstallationType() == 0;
}

// The SLP layer listens and sends on the configured interface.
void configureSlp()
{
    slp::Settings settings = slp::settings();
    settings.interfaceName = utils::Preferences::get_instance()->getSlpInterface();
    slp::configure(settings);
}

// Keeps the low 16 bits, so a negative SLP code comes out as a large number: -20 becomes 65516,
// and SLP_OK stays 0.
std::uint16_t low16(int code)
{
    return static_cast<std::uint16_t>(code & 0xFFFF);
}

} // namespace

Pelorin& Pelorin::getInstance()
{
    // The language runs this initialisation once even when threads race for it; the destructor
    // runs stop() at process exit.
    static RemotePelorin instance(MulticastHeartBeat::instance());
    return instance;
}

RemotePelorin::RemotePelorin(heartbeat::HeartBeat& heartBeat) : m_heartBeat(heartBeat) {}

RemotePelorin::~RemotePelorin()
{
    stop();
}

// May be called again: the second time the thread is no longer joinable and the handle is empty,
// so that only the heartbeat receiver is told to stop. m_stopping is not set back, hence a
// registration made after stop() starts no new discovery thread.
void RemotePelorin::stop()
{
    {
        // Set under the mutex the thread waits with; otherwise the change could fall between its
        // test and its sleep, and the notification would be lost. The lock is released before the
        // join, because the thread needs it to wake up and leave.
        std::lock_guard<std::mutex> lock(m_stopMutex);
        m_stopping = true;
    }
    m_stopCondition.notify_all();
    if (m_discoveryThread.joinable()) {
        m_discoveryThread.join();
    }
    std::string lastUrl;
    {
        std::lock_guard<std::recursive_mutex> lock(m_registrationLock);
        lastUrl = m_lastUrl;
    }
    // A deregistration stops the heartbeat receiver itself.
    if (deRegisterSLPService(lastUrl) == NO_HANDLE) {
        m_heartBeat.stopNotificationThread();
    }
}

// Announces the server by heartbeat and by SLP, and returns the SLP result alone. With multicast
// enabled, a gateway sends JOIN each time but REGISTER only when isUpdate is false, while other
// installations send both each time.
std::uint16_t RemotePelorin::registerSLPService(const std::string& description, bool isUpdate,
                                                const std::string& url)
{
    int result = SLP_OK;
    utils::Preferences* preferences = utils::Preferences::get_instance();
    const bool gateway = isGateway();
    std::string ip;
    if (discoveryHost().serverIp(ip)) {
        m_hostIp = ip;
        m_hostPort = std::atoi(preferences->get_listening_port().c_str());
    } else {
        ip.clear();
    }
    std::lock_guard<std::recursive_mutex> lock(m_registrationLock);
    // Kept before the outcome is known, so that stop() can deregister this URL even if the
    // registration fails.
    m_lastUrl = url;
    utils::formatted_log_t(utils::DEBUG, "Registration URL for SLP discovery:%1%") % url;
    const std::string attributes =
        addSlpAttributes(addSlpAttributes("", "ip=", m_hostIp), "server=", description);
    utils::formatted_log_t(utils::DEBUG, "SLP attribute string = %1%") % attributes;
    if (preferences->get_enable_multicast() != 0) {
        if (gateway) {
            m_heartBeat.startNotificationThread();
            m_heartBeat.performMulticast(url, HEARTBEAT_JOIN, REGISTRATION_LIFETIME, attributes);
        } else {
            m_heartBeat.performMulticast(url, HEARTBEAT_JOIN, REGISTRATION_LIFETIME, attributes);
            m_heartBeat.performMulticast(url, HEARTBEAT_REGISTER, REGISTRATION_LIFETIME, attributes);
        }
    }
    configureSlp();
    // This handle stays open after a failed SLPReg as well; discoverSLPServers takes it as the
    // sign that lookups may run, and deRegisterSLPService closes it.
    result = m_handle.open();
    utils::formatted_log_t(utils::DEBUG, "SLPOpen return code = %1%") % result;
    if (result != SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "SLPOpen failed with return code = %1%") % result;
    } else {
        utils::formatted_log_t(utils::DEBUG, "SLPOpen is successful ");
        result = SLPReg(m_handle.get(), url.c_str(), REGISTRATION_LIFETIME, "service", attributes.c_str(),
                        SLP_TRUE, &RemotePelorin::slpRegistrationReport, nullptr);
        if (result == SLP_OK) {
            utils::formatted_log_t(utils::DEBUG, "SLPRegistration is successful ");
        } else {
            utils::formatted_log_t(utils::DEBUG, "SLPRegistration failed with return code = %1%") % result;
        }
    }
    // Done whatever SLP answered, so the local server is listed even when its registration failed.
    // It comes before the thread starts, so that the first pass finds the registration and begins
    // its scan map with it.
    setOwnRegistration(ip, description);
    if (gateway && !isUpdate) {
        std::lock_guard<std::mutex> stopLock(m_stopMutex);
        // One thread serves all registrations: a later one finds it joinable and leaves it
        // running. Testing m_stopping under its mutex keeps a thread from being started once
        // stop() has set the flag.
        if (!m_discoveryThread.joinable() && !m_stopping) {
            m_discoveryThread = std::thread(&RemotePelorin::startRemoteServerThread, this);
        }
    }
    if (gateway && !isUpdate && preferences->get_enable_multicast() != 0) {
        m_heartBeat.performMulticast(url, HEARTBEAT_REGISTER, REGISTRATION_LIFETIME, attributes);
    }
    return low16(result);
}

std::uint16_t RemotePelorin::deRegisterSLPService(const std::string& url)
{
    utils::formatted_log_t(utils::DEBUG, "SLPDereg deRegisterSLPService");
    std::lock_guard<std::recursive_mutex> lock(m_registrationLock);
    // The heartbeat steps below are skipped in this case, which is why stop() looks for NO_HANDLE
    // and stops the receiver itself.
    if (m_handle.empty()) {
        return NO_HANDLE;
    }
    const SLPError result =
        SLPDereg(m_handle.get(), url.c_str(), &RemotePelorin::slpRegistrationReport, nullptr);
    if (result != SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "SLPDereg failed with error code: %1%") % result;
    }
    // Closed whatever the deregistration answered: a registration that failed
    // (another agent on the SLP port) fails its deregistration too.
    m_handle.reset();
    {
        // Taken inside the registration lock, in the order the header gives. From here on
        // discoveredServers no longer marks or inserts the own entry, and the next pass does not
        // start with it.
        std::lock_guard<std::recursive_mutex> findLock(m_findLock);
        m_registered = false;
    }
    m_heartBeat.performMulticast(url, HEARTBEAT_DEREGISTER, 0, "");
    m_heartBeat.stopNotificationThread();
    return low16(result);
}

void RemotePelorin::slpRegistrationReport(SLPHandle /*handle*/, SLPError error, void* /*cookie*/)
{
    if (error == SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "SLP service is (de)registered.");
    } else {
        utils::formatted_log_t(utils::DEBUG, "SLP (de)registration failed : error code %1%\n") % error;
    }
}

// The thread name has 15 characters, the longest Linux accepts; a longer one would be refused and
// the thread left with its old name.
void RemotePelorin::startRemoteServerThread()
{
    ::pthread_setname_np(::pthread_self(), "remoteserverthr");
    // Read once, so a changed preference does not reach a thread already running.
    const unsigned int interval = utils::Preferences::get_instance()->get_slp_find_service_interval();
    for (;;) {
        runDiscoveryPass();
        std::unique_lock<std::mutex> lock(m_stopMutex);
        // The interval counts from the end of a pass: with 60 seconds and a pass of 10, passes
        // start 70 seconds apart. The predicate is tested before sleeping, so a stop requested
        // during a pass ends the thread right after that pass, and stop() waits that long in its
        // join.
        if (m_stopCondition.wait_for(lock, std::chrono::seconds(interval), [this] { return m_stopping; })) {
            return;
        }
    }
}

void RemotePelorin::runDiscoveryPass()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_findLock);
        m_discoveryRunning = true;
        // Emptying and putting back the own entry happen under one lock, so a reader does not see
        // the map without the registered local server.
        m_scanMap.clear();
        if (m_registered) {
            m_scanMap.emplace(m_ownAddress, m_ownDescription);
        }
    }
    // Runs without the find lock, which the callbacks take just for each insertion;
    // discoveredServers is therefore not held up for the length of the network lookups, but may
    // see a partly filled scan map.
    discoverSLPServers();
    m_discoveryRunning = false;
    if (isGateway()) {
        DiscoveryMap::replaceAfterPass(scanMap());
    } else {
        DiscoveryMap::updateServerList(ServerMap());
    }
}

int RemotePelorin::discoverSLPServers()
{
    {
        // Held for this test alone, so that registering and deregistering need not wait for the
        // lookups.
        std::lock_guard<std::recursive_mutex> lock(m_registrationLock);
        if (m_handle.empty()) {
            utils::formatted_log_t(utils::DEBUG, "SLPOpen return code = %1%") % -1;
            utils::formatted_log_t(utils::DEBUG, "SLPOpen failed with return code = %1%") % -1;
            return -1;
        }
    }
    configureSlp();
    // An SLP handle carries one operation at a time, so the lookups use their own and leave
    // m_handle to registration.
    SlpHandle handle;
    SLPError result = handle.open();
    utils::formatted_log_t(utils::DEBUG, "SLPOpen return code = %1%") % result;
    if (result != SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "SLPOpen failed with return code = %1%") % result;
        return result;
    }
    utils::formatted_log_t(utils::DEBUG, "SLPOpen is successful ");
    // The order matters: entries are added with emplace, so a server found under SERVICE_TYPE
    // keeps its description when the same address also answers as a CIM server. A failure of the
    // first lookup does not prevent the second.
    for (const char* serviceType : {SERVICE_TYPE, CIM_SERVICE_TYPE}) {
        result =
            SLPFindSrvs(handle.get(), serviceType, nullptr, nullptr, &RemotePelorin::slpUrlCallback, this);
        if (result != SLP_OK && result != SLP_LAST_CALL) {
            utils::formatted_log_t(utils::DEBUG, "SLPFindSrvs failed : error code %1%") % result;
        }
    }
    return result;
}

// Returns SLP_TRUE on every path, which asks SLP for further results, so one bad URL does not end
// the lookup. The cookie is the RemotePelorin that started it.
SLPBoolean RemotePelorin::slpUrlCallback(SLPHandle /*handle*/, const char* url, unsigned short /*lifetime*/,
                                         SLPError error, void* cookie)
{
    auto* self = static_cast<RemotePelorin*>(cookie);
    if (error != SLP_OK && error != SLP_LAST_CALL) {
        utils::formatted_log_t(utils::DEBUG, "slpUrlCallback failed : error code %1%") % error;
        return SLP_TRUE;
    }
    if (url == nullptr) {
        utils::formatted_log_t(utils::DEBUG, "slpUrlCallback failed : service url is empty");
        return SLP_TRUE;
    }
    utils::formatted_log_t(utils::DEBUG, "SLPFindSrvs :  service url: %1%") % url;
    // Cleared first, so that a URL that cannot be parsed does not leave the previous URL's host
    // behind.
    self->setDiscoveredHost("", "");
    SLPSrvURL* parsed = nullptr;
    const SLPError parseResult = SLPParseSrvURL(url, &parsed);
    if (parseResult != SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "slpUrlCallback: SLPParseSrvURL failed : error code %1%") %
            parseResult;
        return SLP_TRUE;
    }
    // Copies both strings, which belong to the parsed URL, before SLPFree releases them.
    self->setDiscoveredHost(parsed->s_pcHost, parsed->s_pcSrvType);
    SLPFree(parsed);
    // This host is the local server, listed from its own registration alone.
    if (isOwnHostAddress(self->m_currentSlpHost)) {
        utils::formatted_log_t(utils::DEBUG, "slpUrlCallback: %1% is this host's own") % url;
        return SLP_TRUE;
    }
    // The handle passed to this callback is still busy with SLPFindSrvs, so the attribute request
    // needs another.
    SlpHandle attributesHandle;
    const SLPError openResult = attributesHandle.open();
    if (openResult != SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "slpUrlCallback : SLPOpen failed : error code %1%") % openResult;
        return SLP_TRUE;
    }
    // The callback reads the host and service type stored above, so they must not change until
    // this lookup is done.
    const SLPError result =
        SLPFindAttrs(attributesHandle.get(), url, "", "", &RemotePelorin::slpAttributeCallback, cookie);
    if (result != SLP_OK) {
        utils::formatted_log_t(utils::DEBUG, "slpUrlCallback :SLPFindSrvs failed : error code %1%") % result;
    }
    return SLP_TRUE;
}

SLPBoolean RemotePelorin::slpAttributeCallback(SLPHandle /*handle*/, const char* attributes, SLPError error,
                                               void* cookie)
{
    auto* self = static_cast<RemotePelorin*>(cookie);
    if (error != SLP_OK || attributes == nullptr) {
        utils::formatted_log_t(utils::DEBUG, "slpAttributeCallback failed with error code: %1%, for IP=%2%") %
            error % self->m_currentSlpHost;
        return SLP_TRUE;
    }
    utils::formatted_log_t(utils::DEBUG, "slp_attr_callback attr_list : %1%") % attributes;
    const Announcement announcement = readAnnouncement(attributes, &self->m_currentSlpHost);
    // A server of this system speaks only for the host of its own URL.
    if (!announcement.cimHost && slp::typeMatches(SERVICE_TYPE, self->m_currentServiceType) &&
        announcement.ip != self->m_currentSlpHost) {
        // If the URL names host A and the announcement gives B, nothing is stored for either. CIM
        // hosts are exempt from this comparison.
        utils::formatted_log_t(utils::ERROR, "Discovered description for IP=%1% refused: announced by %2%") %
            announcement.ip % self->m_currentSlpHost;
        return SLP_TRUE;
    }
    utils::formatted_log_t(utils::DEBUG, "slpAttributeCallback found for IP=%1%, with strServerDetail=%2%") %
        announcement.ip % announcement.description;
    self->addDiscoveredHost(announcement.description, announcement.ip, announcement.cimHost);
    return SLP_TRUE;
}

void RemotePelorin::setDiscoveredHost(const std::string& host, const std::string& serviceType)
{
    m_currentSlpHost = host;
    m_currentServiceType = serviceType;
}

void RemotePelorin::setOwnRegistration(const std::string& ip, const std::string& description)
{
    std::lock_guard<std::recursive_mutex> lock(m_findLock);
    // Parsing into an empty scratch map shows whether the description is readable: one entry if it
    // is, none if it was refused. An unreadable description thus leaves m_registered false.
    ServerMap own;
    insertDescription(own, ip, description);
    m_registered = !own.empty();
    m_ownAddress = ip;
    m_ownDescription = m_registered ? own.begin()->second : json::Object();
    // An entry already there for this address stays, as insertDescription does not overwrite; the
    // new description still shows, because discoveredServers and the next pass take it from
    // m_ownDescription.
    insertDescription(m_scanMap, ip, description);
}

void RemotePelorin::addDiscoveredHost(const std::string& description, const std::string& ip, bool cimHost)
{
    std::lock_guard<std::recursive_mutex> lock(m_findLock);
    if (cimHost) {
        // Only "value" goes into the map, which holds bare descriptions without the status part.
        // It is inserted directly because insertDescription refuses the CIM agent id.
        const json::Object document = formDummyServerJson(ip);
        m_scanMap.emplace(ip, static_cast<const json::Object&>(document["value"]));
        return;
    }
    insertDescription(m_scanMap, ip, description);
}

// Builds the document in the form of a successful answer. With prefix "/p" and address "HostA" the
// self URI is "/p/servers/hosta" and the login URI "/p/servers/hosta/login", while the system
// detail is "/p/serverdetail/hosta".
json::Object RemotePelorin::formDummyServerJson(const std::string& ipText)
{
    std::string ip = ipText;
    utils::StringHelper::to_lower(ip);
    const std::string prefix = utils::Preferences::get_instance()->get_uri_prefix();
    const std::string server = prefix + "/servers/" + ip;
    json::Object document;
    json::Object status;
    status["code"] = json::Number(0);
    status["description"] = json::String("success");
    json::Array statusList;
    statusList.Insert(status);
    document["status"] = statusList;
    json::Object& value = document["value"];
    value["self"]["uri"] = json::String(server);
    value["self"]["type"] = json::String("SYSTEM");
    value["properties"]["displayId"] = json::String(ip);
    json::Object agent;
    agent["id"] = json::Number(CIM_AGENT_ID);
    agent["name"] = json::String("Orvik Server");
    json::Array agents;
    agents.Insert(agent);
    value["properties"]["agents"] = agents;
    value["uris"]["systemdetail"] = json::String(prefix + "/serverdetail/" + ip);
    value["uris"]["login"] = json::String(server + "/login");
    value["uris"]["version"] = json::String(server + "/version");
    value["uris"]["versions"] = json::String(server + "/versions");
    value["uris"]["users"] = json::String(server + "/users");
    return document;
}

ServerMap RemotePelorin::scanMap() const
{
    std::lock_guard<std::recursive_mutex> lock(m_findLock);
    return m_scanMap;
}

std::vector<DiscoveredServer> RemotePelorin::discoveredServers()
{
    ServerMap servers = DiscoveryMap::getDiscoveredHost();
    std::lock_guard<std::recursive_mutex> lock(m_findLock);
    if (servers.empty()) {
        servers = m_scanMap;
    }
    if (m_registered) {
        // Assignment, not emplace: the own registration must replace whatever was heard under the
        // same address. The map holds an address once, so at most one entry of the list is marked.
        servers[m_ownAddress] = m_ownDescription;
    }
    std::vector<DiscoveredServer> list;
    for (const auto& entry : servers) {
        list.push_back({entry.first, entry.second, m_registered && entry.first == m_ownAddress});
    }
    return list;
}

// Removes the address from both maps, since discoveredServers falls back on the scan map when the
// other is empty. The own registration is untouched, so a registered local server is still listed,
// and a server that goes on answering returns with a later pass.
bool RemotePelorin::removeSpecificServer(const std::string& ip)
{
    bool removed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(m_findLock);
        removed = m_scanMap.erase(ip) > 0;
    }
    ServerMap servers = DiscoveryMap::getDiscoveredHost();
    if (servers.erase(ip) > 0) {
        DiscoveryMap::updateServerList(servers);
        removed = true;
    }
    return removed;
}

} // namespace discovery
