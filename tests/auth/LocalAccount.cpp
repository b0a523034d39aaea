#include "LocalAccount.h"

#include "TestCommands.h"

#include "support/WaitFor.h"

#include <unistd.h>

#include <random>

namespace authtest {

namespace {

// The account tools fail while another process holds the account files' lock
// (the test programs beside this one make and remove accounts too, and hold
// it longer on a loaded machine): tried again until they succeed, for a
// minute at most.
int runAccountTool(const std::vector<std::string>& argv, const std::string& input = std::string())
{
    int status = -1;
    testsupport::waitFor([&] { return (status = systemtest::runWithInput(argv, input)) == 0; },
                         testsupport::WAIT_LIMIT, std::chrono::milliseconds(200));
    return status;
}

std::string randomDigits(std::size_t count)
{
    std::random_device random;
    std::string digits;
    while (digits.size() < count) {
        digits += static_cast<char>('0' + random() % 10);
    }
    return digits;
}

} // namespace

LocalAccount::LocalAccount(bool withGroup)
{
    if (::geteuid() != 0) {
        m_why = "creating a local account needs root";
        return;
    }
    const std::string suffix = randomDigits(6);
    m_name = "orva" + suffix;
    m_password = "Pw-" + randomDigits(12) + "-x";
    if (withGroup) {
        m_group = "orvag" + suffix;
        m_groupCreated = runAccountTool({"groupadd", m_group}) == 0;
        if (!m_groupCreated) {
            m_why = "groupadd failed";
            return;
        }
    }
    std::vector<std::string> add = {"useradd", "-M", "-N", "-s", "/usr/sbin/nologin"};
    if (withGroup) {
        add.insert(add.end(), {"-G", m_group});
    }
    add.push_back(m_name);
    m_userAdded = runAccountTool(add) == 0;
    if (!m_userAdded) {
        m_why = "useradd failed";
        return;
    }
    m_created = runAccountTool({"chpasswd"}, m_name + ":" + m_password + "\n") == 0;
    if (!m_created) {
        m_why = "chpasswd failed";
    }
}

LocalAccount::~LocalAccount()
{
    if (m_userAdded) {
        runAccountTool({"userdel", m_name});
    }
    if (m_groupCreated) {
        runAccountTool({"groupdel", m_group});
    }
}

} // namespace authtest
