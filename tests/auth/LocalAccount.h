#pragma once

// A throw-away local account for logins with host accounts (root only):
// created with a random name and password, optionally in a new group of its
// own, and removed with its group when the object goes away.
//
//     authtest::LocalAccount account(true);        // with its own group
//     if (!account.created()) GTEST_SKIP() << account.why();

#include <string>

namespace authtest {

class LocalAccount {
public:
    explicit LocalAccount(bool withGroup = false);
    ~LocalAccount();
    LocalAccount(const LocalAccount&) = delete;
    LocalAccount& operator=(const LocalAccount&) = delete;

    bool created() const { return m_created; }
    // Why the account could not be made (not root, a tool failed).
    const std::string& why() const { return m_why; }
    const std::string& name() const { return m_name; }
    const std::string& password() const { return m_password; }
    // The account's own group ("" without one).
    const std::string& group() const { return m_group; }

private:
    std::string m_name;
    std::string m_password;
    std::string m_group;
    bool m_created = false;
    bool m_userAdded = false;
    bool m_groupCreated = false;
    std::string m_why;
};

} // namespace authtest
