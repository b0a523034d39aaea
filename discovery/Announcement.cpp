/*
 * Builds and reads the "(tag=value)" lists that servers announce themselves with. On the way out,
 * addSlpAttributes escapes each value. On the way in, readAnnouncement has attributesOf cut the
 * raw list first and only then unescapes each value, since a decoded "(" or ")" would otherwise
 * count as a delimiter. The attributes are applied in list order to one Announcement, so a later
 * one can overwrite the address an earlier one set.
 */
#include "discovery/Announcement.h"

#include "utils/StringHelper.h"

#include <cctype>
#include <cstdio>
#include <utility>
#include <vector>

namespace discovery {

namespace {

// The CIM provider's namespaces, in the order they are looked for.
const char* const CIM_NAMESPACES[] = {"root/veltraxbk13", "veltrax/veltraxbk13", "root/veltraxbk12",
                                      "veltrax/veltraxbk12"};
// Holds "\" itself, so that a backslash in the text is not taken for the start of an escape when
// it is read back.
const std::string RESERVED = "(),\\!<=>~";

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // The cast keeps a negative char away from tolower, whose behaviour is undefined for it.
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

// The "tag=value" texts of a list, values still escaped. An attribute runs
// from "(" to the next ")" (an escaped value holds none); what lies between
// attributes (",", or the ")" of older lists) and keywords is skipped.
std::vector<std::pair<std::string, std::string>> attributesOf(const std::string& list)
{
    std::vector<std::pair<std::string, std::string>> attributes;
    std::size_t position = 0;
    while (position < list.size()) {
        const std::size_t open = list.find('(', position);
        if (open == std::string::npos) {
            break;
        }
        const std::size_t close = list.find(')', open + 1);
        const std::string body =
            list.substr(open + 1, close == std::string::npos ? std::string::npos : close - open - 1);
        // The first "=" splits, so a raw "a=b" in an older list's value stays whole; a body
        // without "=" is dropped.
        const std::size_t equals = body.find('=');
        if (equals != std::string::npos) {
            attributes.emplace_back(body.substr(0, equals), body.substr(equals + 1));
        }
        if (close == std::string::npos) {
            break;
        }
        position = close + 1;
    }
    return attributes;
}

} // namespace

std::string escapeSlpValue(const std::string& value)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : value) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x80 up pass unchanged, which keeps UTF-8 text intact; ")" (0x29) becomes
        // "\29".
        if (RESERVED.find(c) != std::string::npos || byte < 0x20 || byte == 0x7F) {
            escaped += '\\';
            escaped += digits[byte >> 4];
            escaped += digits[byte & 0x0F];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

std::string unescapeSlpValue(const std::string& value)
{
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // Decoded output is not scanned again, so "\5C29" gives the text "\29" and not ")".
        if (value[i] == '\\' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 &&
            hexValue(value[i + 2]) >= 0) {
            text += static_cast<char>(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2]));
            i += 2;
        } else {
            text += value[i];
        }
    }
    return text;
}

std::string addSlpAttributes(const std::string& list, const std::string& name, const std::string& value)
{
    // The name goes in unescaped because its closing "=" is what the reader splits on.
    return list + (list.empty() ? "" : ",") + "(" + name + escapeSlpValue(value) + ")";
}

Announcement readAnnouncement(const std::string& attributes, const std::string* slpHost)
{
    const std::string host = slpHost != nullptr ? *slpHost : std::string();
    Announcement announcement;
    for (const auto& attribute : attributesOf(attributes)) {
        const std::string& tag = attribute.first;
        const std::string value = unescapeSlpValue(attribute.second);
        if (tag == "ip") {
            announcement.ip = value;
        } else if (tag == "server") {
            announcement.description = value;
        } else if (tag == "Namespace") {
            std::string lowered = value;
            utils::StringHelper::to_lower(lowered);
            for (const char* cimNamespace : CIM_NAMESPACES) {
                // A substring match is enough, and the table is in lower case to suit the lowered
                // value.
                if (lowered.find(cimNamespace) != std::string::npos) {
                    announcement.cimHost = true;
                    if (slpHost != nullptr) {
                        announcement.ip = host;
                    }
                    std::printf("VMWare server is discovered and the IP is :%s\n", host.c_str());
                    break;
                }
            }
        } else if (tag == "template-url-syntax") {
            if (slpHost == nullptr) {
                announcement.ip.clear();
            } else if (value.find(host) != std::string::npos) {
                announcement.ip = host;
            }
        }
    }
    return announcement;
}

} // namespace discovery
