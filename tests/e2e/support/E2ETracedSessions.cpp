#include "e2e/support/E2ETracedSessions.h"

#include <sstream>

namespace e2e {

void TracedSessionsTest::SetUp()
{
    SimulatedSessionsTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) {
        return;
    }
    m_traceBefore = readFile(s_trace);
}

std::vector<std::string> TracedSessionsTest::sentSince() const
{
    std::istringstream lines(readFileSince(s_trace, m_traceBefore));
    std::vector<std::string> sent;
    for (std::string line; std::getline(lines, line);) {
        sent.push_back(line);
    }
    return sent;
}

std::vector<std::string> TracedSessionsTest::sentWith(const std::string& text) const
{
    std::vector<std::string> found;
    for (const std::string& line : sentSince()) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}

} // namespace e2e
