#include "discovery/ServerDescriptions.h"

#include "utils/Logger.h"
#include "json/Reader.h"

#include <sstream>

namespace discovery {

void insertDescription(ServerMap& map, const std::string& ip, const std::string& description)
{
    if (description.empty()) {
        utils::formatted_log_t(utils::DEBUG, "Server Details List is$ Empty");
        return;
    }
    json::Object object;
    std::istringstream input(description);
    try {
        json::Reader::Read(object, input);
    } catch (const json::Reader::ScanException& e) {
        utils::formatted_log_t(utils::DEBUG,
                               "json %4%, caught json::ScanException: %1%, at line: %2% offset: %3%") %
            e.what() % (e.location().line + 1) % (e.location().column + 1) % description;
        return;
    } catch (const json::Reader::ParseException& e) {
        utils::formatted_log_t(utils::DEBUG,
                               "json %4%, caught json::ParseException: %1%, at line: %2% offset: %3%") %
            e.what() % (e.locationBegin().line + 1) % (e.locationBegin().column + 1) % description;
        return;
    } catch (const json::Exception& e) {
        utils::formatted_log_t(utils::DEBUG, "json %2%, caught json::Exception: %1%") % e.what() %
            description;
        return;
    }
    map.emplace(ip, object);
}

} // namespace discovery
