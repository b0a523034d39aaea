/*
 * Builds the exception text from file, line and message. AppException renders it once in its
 * constructor, while StatusException keeps its own copies of the parts and can render them again
 * on demand; the two classes below it only choose the status code.
 */
#include "utils/Exceptions.h"

#include <utility>

namespace utils {

std::string AppException::render(const std::string& file, unsigned int line, const std::string& message)
{
    return "File : " + file + " Line : " + std::to_string(static_cast<unsigned long long>(line)) +
           " Exception : " + message;
}

// Members are set in declaration order, so m_file and m_line are ready when render reads them.
AppException::AppException(std::string file, unsigned int line, const std::string& message)
    : m_file(std::move(file)), m_line(line), m_text(render(m_file, m_line, message))
{
}

AppException::~AppException() = default;

const char* AppException::what() const noexcept
{
    return m_text.c_str();
}

// The base is built first and gets copies of file and message; only then are the parameters moved
// into the members.
StatusException::StatusException(std::string file, unsigned int line, std::string message, int statusCode)
    : AppException(file, line, message), m_statusCode(statusCode), m_file(std::move(file)), m_line(line),
      m_message(std::move(message))
{
}

StatusException::~StatusException() = default;

// Chosen for a non-const StatusException; a call through std::exception uses the const version.
// The pointer holds until the next call here or the end of the object.
const char* StatusException::what()
{
    m_rendered = render(m_file, m_line, m_message);
    return m_rendered.c_str();
}

PluginException::PluginException(std::string file, unsigned int line, std::string message,
                                 unsigned int statusCode)
    : StatusException(std::move(file), line, std::move(message), static_cast<int>(statusCode))
{
}

PluginException::~PluginException() = default;

InputException::InputException(std::string file, unsigned int line, std::string message)
    : StatusException(std::move(file), line, std::move(message), 2)
{
}

InputException::~InputException() = default;

} // namespace utils
