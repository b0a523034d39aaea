// The managed-server list files byte for byte: AES-256-CBC under the
// leading bytes of the two settings, block rounding, files readable by their
// owner only, names that can never leave the folder, and the entry ids.
#include "gateway/ManagedServerList.h"
#include "gateway/ManagedServerEntries.h"
#include "gateway/ReportLocation.h"
#include "support/TempHome.h"

#include "utils/Preferences.h"
#include "json/Elements.h"

#include <openssl/evp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem.hpp>
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using gateway::ManagedServerList;
namespace fs = boost::filesystem;

// Longer than the cipher takes: AES-256-CBC reads 32 bytes of this text and 16 of the next, so
// whatever follows them has no effect. Both must equal the settings' defaults, or the byte
// comparisons with what ManagedServerList writes fail.
const std::string KEY_TEXT = "QPT-Wexro@907DemoWrappingPhraseOfTendedNodeBoxes";
const std::string IV_TEXT = "QPT-Wexro@907ViaTendedNodeBox";

// AES-256-CBC written here from the settings' defaults, independent of the code under test.
std::string encipher(const std::string& text, const std::string& keyText)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // Padding adds between 1 and 16 bytes, so 16 spare bytes always suffice: a text of 16 bytes
    // becomes 32, one of 15 becomes 16.
    std::vector<unsigned char> out(text.size() + 16);
    int length = 0;
    int finalLength = 0;
    // OpenSSL gets bare pointers and no lengths here, so `keyText` must hold at least 32 bytes; a
    // shorter one would be read past its end.
    EVP_EncryptInit_ex(context, EVP_aes_256_cbc(), nullptr,
                       reinterpret_cast<const unsigned char*>(keyText.data()),
                       reinterpret_cast<const unsigned char*>(IV_TEXT.data()));
    EVP_EncryptUpdate(context, out.data(), &length, reinterpret_cast<const unsigned char*>(text.data()),
                      static_cast<int>(text.size()));
    // The last, padded block goes behind the `length` bytes already written. Both counts together
    // give the real size, and the return below cuts off the unused rest of the buffer.
    EVP_EncryptFinal_ex(context, out.data() + length, &finalLength);
    EVP_CIPHER_CTX_free(context);
    return std::string(reinterpret_cast<const char*>(out.data()),
                       static_cast<std::size_t>(length + finalLength));
}

// A file that cannot be opened reads as an empty string, so a comparison with expected ciphertext
// fails rather than throws.
std::string readFile(const std::string& path)
{
    std::ifstream input(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
}

// While it lives, no file of this process grows past `bytes`: a write beyond
// fails with EFBIG, like a disk that fills up in the middle of a write.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The default action of SIGXFSZ ends the process. It has to be ignored before the limit is
        // lowered, so that a write that is too long returns an error the code under test can
        // handle.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_previous);
        rlimit limit = m_previous;
        // Only the soft limit is lowered. The hard limit stays as it was, which is what lets the
        // destructor raise the soft one again without privileges.
        limit.rlim_cur = bytes;
        m_set = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // Undoes the constructor in reverse: the limit is lifted first and the signal handler comes
    // back second, so the low limit is never in force together with the default, fatal action.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_handler);
    }
    // A copy would restore the limit and the handler a second time, possibly while another
    // instance still counts on them.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    // False when the system refused the limit. A test must check this first, since without the
    // limit the write it expects to fail would succeed.
    bool set() const { return m_set; }

private:
    rlimit m_previous{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

// The permission bits including set-id and sticky, or 0 when the path cannot be examined, so a
// missing file never passes for one with mode 0600. Links are followed: the mode is that of the
// target.
unsigned modeOf(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0u;
}

// Gives each test an empty list folder at the configured place. Tests put files there directly
// with write(), or through ManagedServerList, and look at the outcome with names() and readFile().
class ManagedServerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests append file names straight to this text, so the configured path has to end in
        // a separator.
        folder = launcher::Preferences::get_instance()->getManagedServerPath();
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream is closed at the end of this statement, so the file is complete on
        // disk when write() returns. This bypasses encrypt(), which lets a test plant damaged
        // content or a file with other permissions.
        std::ofstream(folder + name, std::ios::binary) << bytes;
    }

    // The order is whatever the directory yields, so the result is fit for comparison only where
    // at most one name is expected, as in the tests below.
    std::vector<std::string> names() const
    {
        std::vector<std::string> found;
        for (fs::directory_iterator it(folder), end; it != end; ++it) {
            found.push_back(it->path().filename().string());
        }
        return found;
    }

    std::string folder;
};

TEST_F(ManagedServerListTest, WritesTheCiphertextOfTheTextRoundedToWholeBlocks)
{
    std::string path;
    ASSERT_TRUE(ManagedServerList::pathOf("alice", path));
    EXPECT_EQ(path, folder + "alice_ServerList");
    // One byte short of a block, exactly a block, and one byte over two: 15 gives (15 / 16 + 1) *
    // 16 = 16, 16 gives 32 because padding then takes a whole block, and 33 gives 48. From the
    // second round on, the write also replaces an existing list.
    for (std::size_t size : {std::size_t(15), std::size_t(16), std::size_t(33)}) {
        const std::string text(size, 'x');
        const int written = ManagedServerList::encrypt(text, path);
        EXPECT_EQ(written, static_cast<int>((size / 16 + 1) * 16)) << size;
        EXPECT_EQ(readFile(path), encipher(text, KEY_TEXT)) << "AES-256-CBC under the leading key bytes";
        std::string back;
        EXPECT_EQ(ManagedServerList::decrypt(path, back), static_cast<int>(size));
        EXPECT_EQ(back, text);
    }
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u) << "readable by the service account only";
}

TEST_F(ManagedServerListTest, AFailedWriteLeavesThePreviousListWhole)
{
    std::string path;
    ASSERT_TRUE(ManagedServerList::pathOf("alice", path));
    const std::string before = R"({"values":[{"value":{"self":{"uri":"/q/managedServers/first"}}}]})";
    ASSERT_GT(ManagedServerList::encrypt(before, path), 0);
    const std::string bytes = readFile(path);
    {
        // The disk fills up 16 bytes into the next list.
        FileSizeLimit limit(16);
        ASSERT_TRUE(limit.set());
        // The 200 characters would become 208 bytes of ciphertext, well past the limit of 16. The
        // limit covers the whole process, so the enclosing block confines it to this one write.
        EXPECT_EQ(ManagedServerList::encrypt(std::string(200, 'x'), path), -1);
    }
    EXPECT_EQ(readFile(path), bytes) << "the previous list, byte for byte";
    std::string back;
    EXPECT_EQ(ManagedServerList::decrypt(path, back), static_cast<int>(before.size()));
    EXPECT_EQ(back, before);
    EXPECT_EQ(modeOf(path), 0600u);
    // Catches a temporary file left behind by the failed write, which the checks of the list's own
    // content would not notice.
    EXPECT_EQ(names(), std::vector<std::string>{"alice_ServerList"}) << "no partial file is left beside it";
}

TEST_F(ManagedServerListTest, AWriteKeepsTheListPrivateAndRefusesALinkInItsPlace)
{
    std::string path;
    ASSERT_TRUE(ManagedServerList::pathOf("alice", path));
    write("alice_ServerList", encipher("{}", KEY_TEXT));
    // The existing list starts out readable by everyone, so a write that merely kept the old
    // file's mode would fail the check for 0600 below.
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    // With an empty mask nothing is taken away from the mode a file is created with, so 0600 must
    // come from encrypt() itself. The mask belongs to the process and is put back before any check
    // can end the test.
    const mode_t previousMask = ::umask(0);
    const int written = ManagedServerList::encrypt(R"({"values":[]})", path);
    ::umask(previousMask);
    EXPECT_EQ(written, 16);
    EXPECT_EQ(readFile(path), encipher(R"({"values":[]})", KEY_TEXT));
    EXPECT_EQ(modeOf(path), 0600u) << "readable by the service account only, whatever it was";
    EXPECT_EQ(names(), std::vector<std::string>{"alice_ServerList"});

    // A symbolic link in the list's place is neither followed nor replaced.
    write("elsewhere", "untouched");
    ASSERT_TRUE(ManagedServerList::pathOf("bob", path));
    fs::create_symlink(folder + "elsewhere", path);
    EXPECT_EQ(ManagedServerList::encrypt("{}", path), -1);
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readFile(folder + "elsewhere"), "untouched");
}

// The folder is the server's own: a write makes it where it is missing, the
// service account's only; a file in its place fails the write.
TEST_F(ManagedServerListTest, AWriteMakesItsMissingFolderPrivate)
{
    fs::remove_all(folder);
    std::string path;
    ASSERT_TRUE(ManagedServerList::pathOf("alice", path));
    // The two characters are padded to one block of 16 bytes. The same call has to create the
    // folder first.
    EXPECT_EQ(ManagedServerList::encrypt("{}", path), 16);
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_EQ(modeOf(path), 0600u);

    fs::remove_all(folder);
    // The trailing separator is cut off because a path that ends in one cannot be opened as a
    // regular file: "/a/b/" becomes "/a/b".
    const std::string inItsPlace = folder.substr(0, folder.find_last_not_of('/') + 1);
    std::ofstream(inItsPlace) << "no folder";
    EXPECT_EQ(ManagedServerList::encrypt("{}", path), -1);
    EXPECT_FALSE(fs::is_directory(inItsPlace));
    // Clears the way for the next SetUp(), which could not create the folder while a file holds
    // its name.
    fs::remove(inItsPlace);
}

TEST_F(ManagedServerListTest, ReadsWhatItCanAndRefusesTheRest)
{
    const std::string text = R"({"values":[]})";
    struct Case {
        const char* what;
        std::string bytes;
        int result;
    };
    std::string damaged = encipher(text, KEY_TEXT);
    // The 13 characters of the text fit one block, and CBC deciphers a block as a whole. Changing
    // its last byte therefore garbles all of it, padding included, and the padding check is what
    // reports the damage.
    damaged.back() = static_cast<char>(damaged.back() ^ 0x5A);
    // Agrees with the usual key in the 32 bytes AES-256 uses and differs after them, so its
    // ciphertext must still be readable.
    const std::string sameLeadingBytes = KEY_TEXT.substr(0, 32) + "anything after the key bytes";
    const Case cases[] = {
        {"an empty file", "", 0},
        {"a list", encipher(text, KEY_TEXT), static_cast<int>(text.size())},
        {"only the leading key bytes count", encipher(text, sameLeadingBytes), static_cast<int>(text.size())},
        {"another key", encipher(text, "another key of thirty-two bytes or more"), -1},
        {"a damaged file", damaged, -1},
        {"not whole blocks", encipher(text, KEY_TEXT).substr(0, 15), -1},
    };
    for (const Case& c : cases) {
        write("bob_ServerList", c.bytes);
        // A marker that shows whether decrypt() touched its output: an empty file returns 0 and
        // must leave it alone. For a result of -1 the table makes no claim about the output.
        std::string read = "unchanged";
        EXPECT_EQ(ManagedServerList::decrypt(folder + "bob_ServerList", read), c.result) << c.what;
        if (c.result == 0) {
            EXPECT_EQ(read, "unchanged") << c.what;
        } else if (c.result > 0) {
            EXPECT_EQ(read, text) << c.what;
        }
    }
    std::string unused;
    EXPECT_EQ(ManagedServerList::decrypt(folder + "nobody_ServerList", unused), -1);
    // Only a regular file is read: a folder, a FIFO (at once) or a link is refused.
    write("bob_ServerList", encipher(text, KEY_TEXT));
    fs::create_directory(folder + "dave_ServerList");
    // Opening a FIFO for reading normally waits for a writer, and none ever comes here. A
    // decrypt() that opened it that way would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((folder + "erin_ServerList").c_str(), 0600), 0);
    // The link leads to a list that can be read, so only its being a link can explain the refusal.
    fs::create_symlink(folder + "bob_ServerList", folder + "frank_ServerList");
    for (const char* name : {"dave_ServerList", "erin_ServerList", "frank_ServerList"}) {
        EXPECT_EQ(ManagedServerList::decrypt(folder + name, unused), -1) << name;
    }

    write("carol_ServerList", encipher("not JSON", KEY_TEXT));
    std::string notJson;
    // Deciphering and parsing are separate steps: decrypt() succeeds with the 8 characters
    // whatever they mean, and entriesOf() then answers nullopt. That differs from a document
    // without usable entries, which gives an empty array.
    ASSERT_EQ(ManagedServerList::decrypt(folder + "carol_ServerList", notJson), 8);
    EXPECT_EQ(std::nullopt, gateway::entriesOf(notJson));
    // A "values" of another kind reads as no entries.
    const std::optional<json::Array> noEntries = gateway::entriesOf("{\"values\": 3}");
    ASSERT_TRUE(noEntries.has_value());
    EXPECT_TRUE(noEntries->Empty());
}

TEST_F(ManagedServerListTest, AUserHasAListOnlyUnderExactlyItsName)
{
    write("alice_ServerList", encipher("{}", KEY_TEXT));
    std::string path;
    EXPECT_TRUE(ManagedServerList::exists("alice", path));
    EXPECT_FALSE(ManagedServerList::exists("Alice", path)) << "letter case counts";
    for (const char* name : {"", ".", "..", "../alice", "a/b", "a\\b"}) {
        EXPECT_FALSE(ManagedServerList::exists(name, path)) << name;
        EXPECT_FALSE(ManagedServerList::pathOf(name, path)) << name;
    }
    // The explicit length keeps the zero byte inside the name. Built from the literal alone, the
    // string would end at "a", which is an acceptable name.
    EXPECT_FALSE(ManagedServerList::pathOf(std::string("a\0b", 3), path));
    ASSERT_TRUE(ManagedServerList::pathOf("/bin/managedservers", "alice", path));
    EXPECT_EQ(path, "/bin/managedservers/alice_ServerList") << "folder and name joined by a separator";
}

TEST(ManagedServerListOwners, EachListBelongsToTheIdentityItsLoginProved)
{
    struct Case {
        const char* kind;
        const char* user;
        std::string identity;
        const char* owner;
    };
    // Outside HOST, the owner is the kind in capitals, "-ID:" and the proved identity, in which a
    // backslash becomes %5C, a slash %2F and a space %20, while "=", "," and "+" stay. A host name
    // with a colon is refused; otherwise it could spell out such a prefixed owner. In the last row
    // the identity alone reaches the limit, so the prefix takes it over.
    const Case cases[] = {
        // A host account of this host keeps the name its list always had.
        {"HOST", "alice", "alice", "alice"},
        {"host", "alice", "", "alice"},
        {"HOST", "a:b", "a:b", ""},
        // An account of another host (a VMware host's) is not this host's.
        {"HOST", "root", "root@192.0.2.3", "HOST-ID:root@192.0.2.3"},
        // Directory users by their entry, whatever name they typed; two
        // entries of one name in two units are two owners.
        {"LDAP", "dave", "cn=dave,ou=people,dc=corp,dc=local", "LDAP-ID:cn=dave,ou=people,dc=corp,dc=local"},
        {"ldap", "DAVE", "cn=dave,ou=people,dc=corp,dc=local", "LDAP-ID:cn=dave,ou=people,dc=corp,dc=local"},
        {"LDAP", "dave", "cn=dave,ou=contractors,dc=corp,dc=local",
         "LDAP-ID:cn=dave,ou=contractors,dc=corp,dc=local"},
        {"LDAP", "Doe, John", "cn=doe\\, john,dc=corp", "LDAP-ID:cn=doe%5C,%20john,dc=corp"},
        {"LDAP", "x/y", "cn=x/y\\+z,dc=corp", "LDAP-ID:cn=x%2Fy%5C+z,dc=corp"},
        {"DOMAIN", "alice", "corp.local\\alice", "DOMAIN-ID:corp.local%5Calice"},
        {"DOMAIN", "alice", "other\\alice", "DOMAIN-ID:other%5Calice"},
        // No identity proved: no list, the typed name never stands in.
        {"LDAP", "alice", "", ""},
        {"DOMAIN", "alice", "", ""},
        {"", "alice", "alice", ""},
        {"--", "alice", "x", ""},
        {"LDAP", "long", std::string(ManagedServerList::MOST_OWNER_BYTES, 'a'), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ManagedServerList::ownerOf(c.kind, c.user, c.identity), c.owner)
            << c.kind << " " << c.identity;
    }
}

TEST_F(ManagedServerListTest, AHostAccountKeepsItsListAndAnLdapUserOfTheSameNameHasAnother)
{
    write("alice_ServerList", encipher(R"({"values":[]})", KEY_TEXT));
    // A list named after a typed LDAP name, as lists were: nobody's now.
    write("LDAP:alice_ServerList", encipher(R"({"values":[]})", KEY_TEXT));
    std::string path;
    EXPECT_TRUE(ManagedServerList::exists(ManagedServerList::ownerOf("HOST", "alice", "alice"), path));
    EXPECT_EQ(path, folder + "alice_ServerList") << "the name a host account's list always had";
    const std::string ldapAlice = ManagedServerList::ownerOf("LDAP", "alice", "cn=alice,dc=corp");
    // The planted file named after the typed name must not be found, because the owner now carries
    // the proved identity and so leads to another file name.
    EXPECT_FALSE(ManagedServerList::exists(ldapAlice, path));
    ASSERT_TRUE(ManagedServerList::pathOf(ldapAlice, path));
    EXPECT_EQ(path, folder + "LDAP-ID:cn=alice,dc=corp_ServerList");
}

TEST(ManagedServerEntries, IdsAndAnswers)
{
    struct Case {
        const char* uri;
        const char* id;
    };
    // The 2 passed below is the length of the prefix "/q". What follows it is cut to its last
    // segment after dropping one trailing slash: "/servers/alpha/" gives "alpha", while a second
    // slash leaves an empty segment. "/qalpha" shows that no slash is needed after the prefix, and
    // "ab" that nothing is left to read.
    const Case cases[] = {
        {"/q/servers/alpha", "alpha"},
        {"/q/servers/alpha/", "alpha"},
        {"/q/servers/alpha//", ""},
        {"ab", ""},
        {"/q", ""},
        {"/qalpha", "alpha"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gateway::entryIdOf(c.uri, 2), c.id) << c.uri;
    }

    json::Object entry;
    entry["value"]["properties"]["login"]["username"] = json::String("admin");
    entry["value"]["properties"]["login"]["password"] = json::String("secret");
    entry["value"]["uris"]["system"] = json::String("/servers/x");
    const json::Object answer = gateway::answerValue(entry);
    const json::Object& login = answer["properties"]["login"];
    EXPECT_TRUE(login.Find("password") == login.end());
    EXPECT_EQ(login["username"].CastTo<json::String>().Value(), "admin");
    // answerValue() must strip the password from a copy; taking it out of the entry itself would
    // lose the stored login.
    EXPECT_TRUE(entry["value"]["properties"]["login"].CastTo<json::Object>().Find("password") !=
                entry["value"]["properties"]["login"].CastTo<json::Object>().end())
        << "the stored entry keeps it";

    // The address a login was stored for is kept beside "value", never
    // answered; an entry of an older list has none.
    EXPECT_EQ(gateway::loginAddressOf(entry), "");
    gateway::setLoginAddress(entry, "192.0.2.2");
    EXPECT_EQ(gateway::loginAddressOf(entry), "192.0.2.2");
    // The answer is built again after the address was set and must equal the earlier one, which
    // proves that the address stays out of it.
    EXPECT_TRUE(gateway::answerValue(entry) == answer);
    entry["loginAddress"] = json::Number(1);
    EXPECT_EQ(gateway::loginAddressOf(entry), "") << "no text, no address";
}

TEST(ReportLocation, OnlyOneFileNameInTheReportFolders)
{
    struct Case {
        const char* location;
        const char* folder; // "" when refused
        const char* name;
        const char* extension;
    };
    // Accepted are the two folders with their separators, so "/reports/" does not pass for
    // "/report/", followed by a single name without a slash or a space. The extensions txt, log
    // and json are kept; html, or none at all, is reported as log, though the name itself stays
    // unchanged.
    const Case cases[] = {
        {"/report/r1.txt", "/report/", "r1.txt", "txt"},
        {"/logs/Json_5000_Event.log", "/logs/", "Json_5000_Event.log", "log"},
        {"/report/bundle-0a.json", "/report/", "bundle-0a.json", "json"},
        {"/report/planted.html", "/report/", "planted.html", "log"},
        {"/report/noextension", "/report/", "noextension", "log"},
        {"/report/../../etc/passwd", "", "", ""},
        {"/report/..", "", "", ""},
        {"/report/", "", "", ""},
        {"/logs/sub/file.log", "", "", ""},
        {"/etc/passwd", "", "", ""},
        {"/reports/r1.txt", "", "", ""},
        {"report/r1.txt", "", "", ""},
        {"/report/r 1.txt", "", "", ""},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        gateway::ReportLocation report;
        const bool fetched = gateway::readReportLocation(c.location, report);
        EXPECT_EQ(fetched, std::string(c.folder) != "") << c.location;
        // The fields of `report` are compared only for an accepted location; after a refusal the
        // test expects nothing of them.
        if (fetched) {
            EXPECT_EQ(report.folder, c.folder) << c.location;
            EXPECT_EQ(report.name, c.name) << c.location;
            EXPECT_EQ(gateway::reportExtension(report.name), c.extension) << c.location;
        }
    }
}

} // namespace
