#include "plugins/support/ListEntries.h"

#include "utils/Logger.h"

#include <exception>
#include <utility>

namespace plugins {
namespace support {

bool ListEntries::writesAhead(http::HTTPCommand& command, const json::Object& response)
{
    // A cloned command's response is read by the request that made it; the
    // command's own one is written when the handler returns.
    return !command.isCloned() && &command.getResponseBody() == &response;
}

ListEntries::ListEntries(http::HTTPCommand& command, json::Object& response, std::string name, Added added)
    : ListEntries(writesAhead(command, response), response, std::move(name), added)
{
}

ListEntries::ListEntries(json::Object& response, std::string name, Added added)
    : ListEntries(false, response, std::move(name), added)
{
}

ListEntries::ListEntries(bool writing, json::Object& response, std::string name, Added added)
    : m_response(response), m_name(std::move(name)), m_added(added), m_writing(writing), m_finished(false),
      m_size(0), m_written(ENTRY_DEPTH - 1), m_array(&m_kept)
{
    if (m_added == Added::Now) {
        json::Array& member = m_response[m_name];
        member = json::Array();
        if (!m_writing) {
            m_array = &member;
        }
    }
}

ListEntries::~ListEntries()
{
    if (m_finished || m_added != Added::Now || !m_writing) {
        return;
    }
    // The entries built so far stay in the answer, as in an array filled in place.
    // Nothing leaves a destructor: only the text's room can run out here, and the list stays unwritten.
    try {
        finish();
    } catch (const std::exception& error) {
        utils::formatted_log_t(utils::ERROR, "list %1% left unwritten: %2%") % m_name % error.what();
    }
}

void ListEntries::writePending()
{
    if (m_written.Size() < m_size) {
        m_written.Append(m_entry);
        m_entry = json::Null();
    }
}

json::UnknownElement& ListEntries::next()
{
    if (m_writing) {
        writePending();
    }
    ++m_size;
    return m_writing ? m_entry : (*m_array)[m_array->Size()];
}

void ListEntries::addObject(const json::BuildObject& build)
{
    if (!m_writing) {
        ++m_size;
        json::ObjectBuilder entry((*m_array)[m_array->Size()]);
        build(entry);
        return;
    }
    writePending();
    // A build that throws leaves the count at the entries written; the exception goes on to the caller.
    try {
        m_written.AppendObject(build);
    } catch (...) {
        m_size = m_written.Size();
        throw;
    }
    m_size = m_written.Size();
}

void ListEntries::finish()
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    if (m_writing) {
        writePending();
        m_response[m_name] = m_written.Take();
    } else if (m_added == Added::WhenFinished) {
        m_response[m_name] = std::move(m_kept);
    }
}

} // namespace support
} // namespace plugins
