#pragma once

// The lines the process log received while an object of this class lived.

#include "support/TempHome.h"
#include "utils/Logger.h"

#include <string>

namespace eventdoctest {

class LogSince {
public:
    LogSince() : m_start(current().size()) {}

    std::string text() const
    {
        const std::string all = current();
        return m_start <= all.size() ? all.substr(m_start) : all;
    }
    bool contains(const std::string& line) const { return text().find(line) != std::string::npos; }

private:
    static std::string current()
    {
        utils::formatted_log_t::uninitializeLogger();
        return testsupport::processHome().read("Logs/orvik.txt");
    }
    std::size_t m_start;
};

} // namespace eventdoctest
