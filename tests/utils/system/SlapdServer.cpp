/*
 * Builds a complete slapd installation in a temporary folder and runs it as a child process.
 * Control goes from the constructor to prepare(), which makes the certificates, writes the files
 * and loads the database, and only then to start(), which launches the daemon and polls its ports.
 * Both steps put the reason for a failure into m_error instead of throwing. m_pid ties start() to
 * the destructor, which stops and reaps the child.
 */
#include "SlapdServer.h"

#include "support/WaitFor.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace systemtest {

namespace {

const char* const SLAPD = "/usr/sbin/slapd";

// Class user derives from inetOrgPerson, so every such entry must give cn and sn, and the
// configuration must include inetorgperson.schema before this one. memberOf lacks SINGLE-VALUE
// because an entry may belong to several groups, as alice does.
const char* const SCHEMA = "attributetype ( 1.3.6.1.4.1.55555.1.1 NAME 'objectCategory'\n"
                           "  EQUALITY caseIgnoreMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.15 SINGLE-VALUE )\n"
                           "attributetype ( 1.3.6.1.4.1.55555.1.2 NAME 'memberOf'\n"
                           "  EQUALITY distinguishedNameMatch SYNTAX 1.3.6.1.4.1.1466.115.121.1.12 )\n"
                           "objectclass ( 1.3.6.1.4.1.55555.2.1 NAME 'user' SUP inetOrgPerson STRUCTURAL\n"
                           "  MAY ( objectCategory $ memberOf ) )\n";

// LDIF text: a blank line ends each entry, and each parent stands before its children. The three
// entries named dave have different passwords, so a successful bind tells which one was meant. In
// Doe's DN the comma is written as the hex escape \2C, while the cn attribute holds it plainly.
const char* const DIRECTORY =
    "dn: dc=corp,dc=local\n"
    "objectClass: dcObject\nobjectClass: organization\no: corp\ndc: corp\n\n"
    // Administrator through the second memberOf value.
    "dn: cn=alice,dc=corp,dc=local\n"
    "objectClass: user\ncn: alice\nsn: A\nobjectCategory: person\nuserPassword: alice-pw\n"
    "memberOf: CN=Staff,OU=Groups,DC=corp,DC=local\n"
    "memberOf: CN=Administrators,CN=Builtin,DC=corp,DC=local\n\n"
    "dn: cn=bob,dc=corp,dc=local\n"
    "objectClass: user\ncn: bob\nsn: B\nobjectCategory: person\nuserPassword: bob-pw\n"
    "memberOf: CN=Staff,OU=Groups,DC=corp,DC=local\n\n"
    // Names "CN=Administrators" as a piece of another group's DN.
    "dn: cn=mallory,dc=corp,dc=local\n"
    "objectClass: user\ncn: mallory\nsn: M\nobjectCategory: person\nuserPassword: mallory-pw\n"
    "memberOf: CN=Administrators,OU=Fake,DC=corp,DC=local\n\n"
    // Not of class user: bound but not found.
    "dn: cn=carol,dc=corp,dc=local\n"
    "objectClass: inetOrgPerson\ncn: carol\nsn: C\nuserPassword: carol-pw\n\n"
    // A name that needs escaping in the bind DN.
    "dn: cn=Doe\\2C John,dc=corp,dc=local\n"
    "objectClass: user\ncn: Doe, John\nsn: D\nobjectCategory: person\nuserPassword: doe-pw\n"
    "memberOf: cn=administrators,cn=builtin,dc=CORP,dc=LOCAL\n\n"
    // No memberOf at all.
    "dn: cn=erin,dc=corp,dc=local\n"
    "objectClass: user\ncn: erin\nsn: E\nobjectCategory: person\nuserPassword: erin-pw\n\n"
    // An entry in a unit of its own.
    "dn: ou=People,dc=corp,dc=local\n"
    "objectClass: organizationalUnit\nou: People\n\n"
    "dn: cn=dave,ou=People,dc=corp,dc=local\n"
    "objectClass: user\ncn: dave\nsn: D\nobjectCategory: person\nuserPassword: dave-pw\n\n"
    // Two more entries named dave, each in a unit of its own: an
    // administrator and a contractor.
    "dn: ou=Admins,dc=corp,dc=local\n"
    "objectClass: organizationalUnit\nou: Admins\n\n"
    "dn: cn=dave,ou=Admins,dc=corp,dc=local\n"
    "objectClass: user\ncn: dave\nsn: D\nobjectCategory: person\nuserPassword: admin-dave-pw\n"
    "memberOf: CN=Administrators,CN=Builtin,DC=corp,DC=local\n\n"
    "dn: ou=Contractors,dc=corp,dc=local\n"
    "objectClass: organizationalUnit\nou: Contractors\n\n"
    "dn: cn=dave,ou=Contractors,dc=corp,dc=local\n"
    "objectClass: user\ncn: dave\nsn: D\nobjectCategory: person\nuserPassword: contractor-dave-pw\n\n";

// The tests' own directory: every entry readable by everyone.
SlapdLayout testLayout()
{
    SlapdLayout layout;
    layout.schema = SCHEMA;
    layout.entries = DIRECTORY;
    // slapd takes the first access rule that matches, so the userPassword rule must stay above the
    // general one: passwords then serve for binding but are not readable. The included schemas
    // come before corp.schema, which builds on them. maxsize counts bytes, here 10 MiB.
    layout.configuration = "include /etc/ldap/schema/core.schema\n"
                           "include /etc/ldap/schema/cosine.schema\n"
                           "include /etc/ldap/schema/inetorgperson.schema\n"
                           "include @FOLDER@/corp.schema\n"
                           "pidfile @FOLDER@/slapd.pid\n"
                           "modulepath /usr/lib/ldap\n"
                           "moduleload back_mdb\n"
                           "TLSCACertificateFile @FOLDER@/ca.crt\n"
                           "TLSCertificateFile @FOLDER@/server.crt\n"
                           "TLSCertificateKeyFile @FOLDER@/server.key\n"
                           "database mdb\n"
                           "maxsize 10485760\n"
                           "suffix \"dc=corp,dc=local\"\n"
                           "rootdn \"cn=manager,dc=corp,dc=local\"\n"
                           "directory @FOLDER@/db\n"
                           "access to attrs=userPassword by anonymous auth by * none\n"
                           "access to * by * read\n";
    return layout;
}

// A file that cannot be opened gives an empty string, not an error.
std::string readText(const std::string& path)
{
    std::ifstream input(path);
    std::ostringstream text;
    text << input.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& what, const std::string& by)
{
    // The search goes on behind the inserted text, so a replacement that itself contains `what` is
    // not replaced again. `what` must not be empty: it would be found at every position and the
    // loop would not end. With "/tmp/x" for "@FOLDER@", "@FOLDER@/db" becomes "/tmp/x/db".
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + by.size())) {
        text.replace(at, what.size(), by);
    }
    return text;
}

// Runs argv with its output in `log`; true on exit status 0.
bool run(const std::vector<std::string>& argv, const std::string& log)
{
    return runWithInput(argv, std::string(), log) == 0;
}

} // namespace

bool SlapdServer::available()
{
    // Both programs must be executable by this process, as prepare() needs slapadd and start()
    // needs slapd. openssl, which prepare() also runs, is not checked here.
    return ::access(SLAPD, X_OK) == 0 && ::access("/usr/sbin/slapadd", X_OK) == 0;
}

SlapdServer::SlapdServer(const std::string& caFile) : SlapdServer(caFile, testLayout()) {}

SlapdServer::SlapdServer(const std::string& caFile, const SlapdLayout& layout)
{
    if (prepare(caFile, layout)) {
        start();
    }
}

SlapdServer::~SlapdServer()
{
    // The guard matters: kill() with -1 would signal every process this user may signal, and with
    // 0 the whole process group of the tests.
    if (m_pid > 0) {
        ::kill(m_pid, SIGTERM);
        // Waiting without WNOHANG blocks until slapd has ended. That leaves no zombie, and
        // m_folder, destroyed after this body, outlives the server that uses its files.
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }
}

bool SlapdServer::prepare(const std::string& caFile, const SlapdLayout& layout)
{
    const std::string dir = m_folder.path();
    const std::string log = m_folder.file("setup.log");
    // openssl takes these extensions from a file when it signs; clients compare the host they
    // connect to with the subjectAltName entries.
    m_folder.write("ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n");
    // The three commands build on each other: a self-signed authority, a key and request for
    // localhost, then the request signed by that authority. The first failure skips the rest.
    // -nodes leaves the keys unencrypted, so no command asks for a passphrase and slapd can load
    // its key unattended.
    if (!run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
              "/CN=Orvik Test CA", "-keyout", dir + "/ca.key", "-out", caFile},
             log) ||
        !run({"openssl", "req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost", "-keyout",
              dir + "/server.key", "-out", dir + "/server.csr"},
             log) ||
        !run({"openssl", "x509", "-req", "-in", dir + "/server.csr", "-CA", caFile, "-CAkey", dir + "/ca.key",
              "-CAcreateserial", "-days", "2", "-extfile", dir + "/ext.cnf", "-out", dir + "/server.crt"},
             log)) {
        m_error = "openssl could not make the certificates (see " + log + ")";
        return false;
    }
    m_folder.write("ca.crt", readText(caFile));
    m_folder.write("corp.schema", layout.schema);
    m_folder.write("data.ldif", layout.entries);
    // The placeholder is there for its folder: the mdb backend does not create its database
    // directory.
    m_folder.write("db/.keep", "");
    m_folder.write("slapd.conf", replaced(layout.configuration, "@FOLDER@", dir));
    // slapadd writes the database files directly, with no server involved, so it has to finish
    // before start() launches slapd on them. It reads slapd.conf for the schema, suffix and
    // directory, which is why the files are written first.
    if (!run({"/usr/sbin/slapadd", "-f", dir + "/slapd.conf", "-l", dir + "/data.ldif"}, log)) {
        m_error = "slapadd failed (see " + log + ")";
        return false;
    }
    return true;
}

bool SlapdServer::start()
{
    m_port = freeLoopbackPort();
    m_tlsPort = freeLoopbackPort();
    const std::string plain = std::to_string(m_port);
    const std::string tls = std::to_string(m_tlsPort);
    // One argument holds all four addresses, separated by spaces. Both loopback addresses share
    // the port numbers, so a test can change the host alone.
    const std::string urls = "ldap://127.0.0.1:" + plain + "/ ldaps://127.0.0.1:" + tls +
                             "/ ldap://127.0.0.2:" + plain + "/ ldaps://127.0.0.2:" + tls + "/";
    const std::string log = m_folder.file("slapd.log");
    const std::string conf = m_folder.file("slapd.conf");
    // With -d, even at level 0, slapd stays in the foreground. Without it the server would detach
    // and the child's pid would no longer be the server's.
    const int child = startProcess({SLAPD, "-f", conf, "-h", urls, "-d", "0"}, log);
    if (child <= 0) {
        m_error = "slapd could not be started";
        return false;
    }
    m_pid = child;
    bool ended = false;
    const bool accepts = testsupport::waitFor(
        [&] {
            if (portAccepts(m_port) && portAccepts(m_tlsPort)) {
                return true;
            }
            int status = 0;
            // With WNOHANG the call returns 0 while slapd runs, and its pid once it has ended,
            // which also reaps it.
            ended = ::waitpid(m_pid, &status, WNOHANG) == m_pid;
            // An ended child stops the polling early too, so a true result from waitFor means
            // success only while `ended` is false.
            return ended;
        },
        testsupport::START_LIMIT, std::chrono::milliseconds(100));
    if (accepts && !ended) {
        return true;
    }
    if (ended) {
        // The child is already reaped, and the system may give its number to another process, so
        // the destructor must not signal it.
        m_pid = -1;
        m_error = "slapd ended at start (see " + log + ")";
        return false;
    }
    m_error = "slapd does not accept connections (see " + log + ")";
    return false;
}

} // namespace systemtest
