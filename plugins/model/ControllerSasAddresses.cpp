/*
 * Builds a server's list of controllers with their generation and SAS address entirely in the
 * constructor; later calls only look at what it kept. It fetches the controller indexes, then for
 * each one the generation name, which decides the record the address comes from. m_status takes
 * the result of each command in turn, and the first one that is not 0 empties the list and ends
 * the read, so the entries are either complete or absent.
 */
#include "plugins/model/ControllerSasAddresses.h"

#include "plugins/support/DocumentValues.h"

#include "controllerlib/CommandHelperInfo.h"
#include "controllerlib/RecordAccess.h"
#include "controllerlib/records/ControllerSettings.h"
#include "controllerlib/records/CtrlInfo.h"
#include "utils/Logger.h"

namespace plugins {
namespace model {

namespace {

constexpr std::size_t GENERATION_BUFFER_SIZE = 5;
// MfcDefaults: the controller's SAS address.
constexpr drovex::Field MFC_SAS_ADDRESS{0x00, 8};
const char* const BK_GENERATION = "BK";

// The entry's address from the record of its generation.
int readAddress(const _COMMAND_HELPER_INFO& table, const std::string& serverId, const std::string& sessionId,
                ControllerSasAddress& entry)
{
    if (entry.generation == BK_GENERATION) {
        std::vector<std::uint8_t> defaults(drovex::mfcdefaults::kSize, 0);
        const int status =
            table.getMfcDefaults(entry.controllerId, defaults.data(), serverId.c_str(), sessionId.c_str());
        // Taken without looking at the status first: the constructor drops the entry when the
        // status is not 0, so the address of a failed read never reaches the list.
        entry.sasAddress = drovex::ConstRecord(defaults.data(), defaults.size()).get(MFC_SAS_ADDRESS);
        return status;
    }
    std::vector<std::uint8_t> info(drovex::ctrlinfo::kSize, 0);
    const int status =
        table.getControllerInfo(entry.controllerId, info.data(), serverId.c_str(), sessionId.c_str());
    entry.sasAddress = drovex::ConstRecord(info.data(), info.size()).get(drovex::ctrlinfo::kHostPortAddr0);
    return status;
}

} // namespace

std::string ControllerSasAddress::addressText() const
{
    return support::hexAddress64(sasAddress);
}

ControllerSasAddresses::ControllerSasAddresses(const _COMMAND_HELPER_INFO& table, const std::string& serverId,
                                               const std::string& sessionId)
{
    ControllerIndexes indexes;
    m_status = table.getControllersList(indexes.list, &indexes.count, serverId.c_str(), sessionId.c_str());
    if (m_status != 0) {
        utils::formatted_log_t(utils::ERROR, "getControllersList failure...");
        return;
    }
    // size() caps the reported count at the slots of the list: a count of 70 gives 64, which keeps
    // the loop inside the array.
    m_entries.reserve(indexes.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        ControllerSasAddress entry;
        entry.controllerId = indexes.list[i];
        // Declared inside the loop so that each name starts as zeros; the sixth byte ends a text
        // that fills all 5.
        char name[GENERATION_BUFFER_SIZE + 1] = {};
        m_status = table.getControllerGenName(entry.controllerId, name, serverId.c_str(), sessionId.c_str());
        if (m_status == 0) {
            entry.generation = name;
            m_status = readAddress(table, serverId, sessionId, entry);
        }
        // Serves both commands: a failed name read skips readAddress and arrives here with its own
        // status.
        if (m_status != 0) {
            m_entries.clear();
            return;
        }
        m_entries.push_back(std::move(entry));
    }
}

// Searches in list order and returns the first match. The pointer leads into m_entries, so it is
// good only while this object lives.
const ControllerSasAddress* ControllerSasAddresses::find(ids::Controller controller) const
{
    for (const ControllerSasAddress& entry : m_entries) {
        if (entry.controllerId == controller.value()) {
            return &entry;
        }
    }
    return nullptr;
}

} // namespace model
} // namespace plugins
