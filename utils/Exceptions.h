#pragma once

// The exceptions that cross the deliverables. Each carries the throwing site
// and renders "File : <file> Line : <line> Exception : <message>".
//
//     throw utils::InputException(__FILE__, __LINE__, "Invalid controller id");
//
// PluginException and InputException are siblings: a REST boundary catches
// InputException (400) apart from PluginException (500 with its status code).

#include "utility_export.h"

#include <exception>
#include <string>

namespace utils {

class UTILITY_EXPORT AppException : public std::exception {
public:
    AppException(std::string file, unsigned int line, const std::string& message);
    ~AppException() override;
    const char* what() const noexcept override;

    static std::string render(const std::string& file, unsigned int line, const std::string& message);

private:
    std::string m_file;
    unsigned int m_line;
    std::string m_text;
};

// The status code and message that the REST boundary puts into an answer.
class UTILITY_EXPORT StatusException : public AppException {
public:
    ~StatusException() override;

    int getErrorStatusCode() const { return m_statusCode; }
    std::string getErrorStatusMessage() const { return m_message; }
    const char* what();
    using AppException::what;

protected:
    StatusException(std::string file, unsigned int line, std::string message, int statusCode);

private:
    int m_statusCode;
    std::string m_file;
    unsigned int m_line;
    std::string m_message;
    std::string m_rendered;
};

// A failure that a REST handler turns into an answer with a status code.
class UTILITY_EXPORT PluginException : public StatusException {
public:
    PluginException(std::string file, unsigned int line, std::string message, unsigned int statusCode);
    ~PluginException() override;
};

// Bad request input; its status code is always 2.
class UTILITY_EXPORT InputException : public StatusException {
public:
    InputException(std::string file, unsigned int line, std::string message);
    ~InputException() override;
};

} // namespace utils
