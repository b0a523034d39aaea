/*
 * Builds the agent list and the operating-system block as JSON values, keeping no state between
 * calls. agentList makes a list of one agent with one listening port, converting the port text
 * through portNumber and taking build and date from VersionsPlugin. operatingSystem copies the
 * host facts and inserts the address list its caller has already built.
 */
#include "plugins/server/ServerDocumentParts.h"

#include "plugins/server/VersionsPlugin.h"

#include "common/JsonConstants.h"

#include <cctype>

namespace plugins {
namespace server {

namespace {

using JC = constants::JsonConstants;

const char* const LISTEN_PROTOCOL = "HTTP";

} // namespace

double portNumber(const std::string& text)
{
    double port = 0;
    for (char c : text) {
        // The cast is needed because isdigit is undefined for negative char values.
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            break;
        }
        // "80a1" goes 0, 8, 80 and stops at the letter, giving 80; a leading space gives 0.
        port = port * 10 + (c - '0');
    }
    return port;
}

// The agent's name and port text, read from the same entry.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
json::Array agentList(double id, const std::string& name, const std::string& portText)
{
    json::Object agent;
    agent[JC::ID] = json::Number(id);
    agent[JC::NAME] = json::String(name);
    agent[JC::BUILD] = json::String(VersionsPlugin::getOrvikVersion());
    agent[JC::DATE] = json::String(VersionsPlugin::getOrvikBuildTime());
    json::Object listen;
    listen[JC::PROTOCOL] = json::String(LISTEN_PROTOCOL);
    listen[JC::PORT] = json::Number(portNumber(portText));
    json::Array ports;
    ports.Insert(listen);
    agent[JC::LISTEN] = ports;
    json::Array list;
    list.Insert(agent);
    return list;
}

json::Object operatingSystem(const model::HostFacts& facts, const json::Array& nics)
{
    json::Object os;
    os[JC::NAME] = json::String(facts.osName);
    os[JC::FULL_NAME] = json::String(facts.osFullName);
    os[JC::CODE_NAME] = json::String(facts.osCodeName);
    os[JC::ARCH] = json::String(facts.osArch);
    os[JC::LOCALE] = json::String(facts.locale);
    os[JC::NETWORK][JC::HOSTNAME] = json::String(facts.hostName);
    os[JC::NETWORK][JC::NICS] = nics;
    return os;
}

} // namespace server
} // namespace plugins
