#include "plugins/support/BuiltMember.h"

#include "utils/Logger.h"

#include <exception>

namespace plugins {
namespace support {

BuiltMember::BuiltMember(json::Object& response, const char* name, int textDepth) : m_member(response[name])
{
    json::Object& tree = m_member = json::Object();
    if (textDepth > 0) {
        m_written.reset(new json::WrittenObject(textDepth));
    } else {
        m_tree.reset(new json::ObjectBuilder(tree));
    }
}

BuiltMember::~BuiltMember()
{
    if (!m_written) {
        return;
    }
    try {
        m_member = m_written->Take();
    } catch (const std::exception& error) {
        // Only the text's room can run out here; the member stays empty.
        utils::formatted_log_t(utils::ERROR, "a built member was lost: %1%") % error.what();
    }
}

} // namespace support
} // namespace plugins
