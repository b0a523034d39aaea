#include "discovery/Announcement.h"

#include "utils/StringHelper.h"

#include <cstdio>
#include <vector>

namespace discovery {

namespace {

// The CIM provider's namespaces, in the order they are looked for.
const char* const CIM_NAMESPACES[] = {"root/veltraxbk13", "veltrax/veltraxbk13", "root/veltraxbk12",
                                      "veltrax/veltraxbk12"};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string valueOf(const std::string& part)
{
    std::string value = part;
    if (startsWith(value, ",(")) {
        value.erase(0, 2);
    } else if (startsWith(value, "(")) {
        value.erase(0, 1);
    }
    if (!value.empty() && value.back() == ')') {
        value.pop_back();
    }
    return value;
}

} // namespace

std::string addSlpAttributes(const std::string& list, const std::string& name, const std::string& value)
{
    return list + (list.empty() ? "" : ")") + "(" + name + value + ")";
}

Announcement readAnnouncement(const std::string& attributes, const std::string* slpHost)
{
    const std::string host = slpHost != nullptr ? *slpHost : std::string();
    Announcement announcement;
    std::vector<std::string> parts;
    utils::StringHelper::split(parts, attributes, ")");
    for (const std::string& part : parts) {
        const std::string value = valueOf(part);
        if (startsWith(value, "ip=")) {
            announcement.ip = value.substr(3);
        } else if (startsWith(value, "server=")) {
            announcement.description = value.substr(7);
        } else if (startsWith(value, "Namespace=")) {
            std::string lowered = value;
            utils::StringHelper::to_lower(lowered);
            for (const char* cimNamespace : CIM_NAMESPACES) {
                if (lowered.find(cimNamespace) != std::string::npos) {
                    announcement.cimHost = true;
                    if (slpHost != nullptr) {
                        announcement.ip = host;
                    }
                    std::printf("VMWare server is discovered and the IP is :%s\n", host.c_str());
                    break;
                }
            }
        } else if (startsWith(value, "template-url-syntax=")) {
            if (slpHost == nullptr) {
                announcement.ip.clear();
            } else if (value.find(host, 20) != std::string::npos) {
                announcement.ip = host;
            }
        }
    }
    return announcement;
}

} // namespace discovery
