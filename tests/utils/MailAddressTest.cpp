// Mail addresses as the SMTP dialogue carries them: what passes, and every
// way of adding a parameter, a command or a second address that does not.
#include "utils/MailAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(MailAddress, TakesMailboxesAndNothingThatAddsToTheSmtpLine)
{
    struct Case {
        std::string address;
        bool mailbox;
    };
    const Case cases[] = {
        {"ops@example.com", true},
        {"alerts@localhost", true},
        {"first.last+tag@mail-1.example.com", true},
        {"!#$%&'*+-/=?^_`{|}~@example.com", true},
        {"ops@[192.0.2.1]", true},
        {"ops@[IPv6:2001:db8::1]", true},
        {std::string(64, 'a') + "@example.com", true},
        // Parameters and commands after the address.
        {"a@x> SIZE=1", false},
        {"b@y> NOTIFY=NEVER", false},
        {"<ops@example.com>", false},
        {"ops@example.com\r\nRCPT TO:<evil@example.com>", false},
        {std::string("ops@example.com\0x", 17), false},
        {"ops@example.com\t", false},
        {" ops@example.com", false},
        {"\"quoted local\"@example.com", false},
        // Not an address.
        {"", false},
        {"ops", false},
        {"@example.com", false},
        {"ops@", false},
        {"ops@@example.com", false},
        {"a@b@example.com", false},
        {".ops@example.com", false},
        {"ops.@example.com", false},
        {"o..ps@example.com", false},
        {"ops@example..com", false},
        {"ops@-example.com", false},
        {"ops@example-.com", false},
        {"ops@exa_mple.com", false},
        {"ops@[192.0.2.1", false},
        {"ops@[300.0.2.1]", false},
        {"ops@[IPv6:zz::1]", false},
        {"ops@[]", false},
        {"\xc3\xa4@example.com", false},
        // Longer than SMTP takes: the local part, a label, the whole.
        {std::string(65, 'a') + "@example.com", false},
        {"ops@" + std::string(64, 'a') + ".com", false},
        {"ops@" + std::string(63, 'a') + "." + std::string(63, 'b') + "." + std::string(63, 'c') + "." +
             std::string(63, 'd'),
         false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.mailbox, utils::isMailbox(c.address)) << c.address;
    }
}

} // namespace
