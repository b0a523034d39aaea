/*
 * Checks how the configuration is read, which defaults stand in for it, and how it is written
 * back. The usual path is a text written under the process home, read by an object of the test's
 * own, then compared through its getters or through the bytes of a rewrite. The process log and
 * the install home are shared by the whole process: SetUp starts the log while the home is known,
 * and tests that hide the home do so for a scope only. Files that are not plain files (folders,
 * FIFOs, links, devices) get tests of their own, for reading as well as for rewriting.
 */
#include "utils/Preferences.h"
#include "utils/Exceptions.h"
#include "utils/InstallHome.h"
#include "utils/Logger.h"

#include "PreferencesExpectedFile.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <boost/algorithm/string/replace.hpp>
#include <boost/filesystem.hpp>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = boost::filesystem;

namespace {

// The configuration read from a file of the test's own.
class TestPreferences : public launcher::Preferences {
public:
    // Takes the path directly, so a test can hold several configurations side by side, apart from
    // the shared one of get_instance.
    explicit TestPreferences(const std::string& file) : launcher::Preferences(file) {}
};

using Getter = std::function<std::string(const launcher::Preferences&)>;

// Serves the numeric getters. A one-byte number is promoted to int by to_string, so it shows as
// digits and not as a character.
template <class T> std::string show(const T& value)
{
    return std::to_string(value);
}
std::string show(const std::string& value)
{
    return value;
}
// Without this overload a bool would go to the template and show as "1" or "0".
std::string show(bool value)
{
    return value ? "true" : "false";
}

// Wraps a getter in a lambda that returns text, so getters of different return types fit one
// table. A lambda is used since some getters can also be called with a locale; here they are
// called without one.
#define GETTER(name) Getter([](const launcher::Preferences& p) { return show(p.name()); })

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Start the process log while the home is known: it stays in the home.
        utils::formatted_log_t(utils::DEBUG, "PreferencesTest");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        m_name = info->name();
    }

    // Writes the text to a file named after the test and reads it. A test that needs several files
    // at once passes a different suffix for each, or the later text would overwrite the earlier.
    std::unique_ptr<TestPreferences> read(const std::string& text, const std::string& suffix = "")
    {
        const std::string relative = "conf/" + m_name + suffix + ".conf";
        home().write(relative, text);
        return std::make_unique<TestPreferences>(home().file(relative));
    }
    static testsupport::TempHome& home() { return testsupport::processHome(); }
    static std::string logText()
    {
        // The log is shut down before its file is read, so that lines still held in its buffer are
        // in the text.
        utils::formatted_log_t::uninitializeLogger();
        return home().read("Logs/orvik.txt");
    }
    static size_t count(const std::string& text, const std::string& part)
    {
        size_t n = 0;
        // The search moves on by one character, so overlapping matches count too: "aa" is found
        // twice in "aaa".
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++n;
        }
        return n;
    }

    std::string m_name;
};

struct ValueCase {
    const char* file;
    Getter getter;
    std::string expected;
};

TEST_F(PreferencesTest, ReadsValuesByKind)
{
    // The first of two equal keys wins. The default stands in for an absent key, not for a bad
    // value: "abc" and an empty value give 0, not 180. Numbers take their leading digits, so "42x"
    // is 42, and -1 wraps to the largest 32-bit value. Only "1" and "true" in any case count as
    // true here. A trailing "# note" belongs to the value, and 300 shows that the log size is not
    // squeezed into one byte.
    const std::vector<ValueCase> cases = {
        {"session_timeout = 300\nsession_timeout = 60\n", GETTER(get_session_timeout), "300"},
        {"session_timeout = abc\n", GETTER(get_session_timeout), "0"},
        {"session_timeout =\n", GETTER(get_session_timeout), "0"},
        {"session_timeout = 42x\n", GETTER(get_session_timeout), "42"},
        {"session_timeout = -1\n", GETTER(get_session_timeout), "4294967295"},
        {"session_timeout = +7\n", GETTER(get_session_timeout), "7"},
        {"", GETTER(get_session_timeout), "180"},
        {"statistics_mode = TRUE\n", GETTER(get_statistics_mode), "true"},
        {"statistics_mode = 1\n", GETTER(get_statistics_mode), "true"},
        {"statistics_mode = yes\n", GETTER(get_statistics_mode), "false"},
        {"statistics_mode = \n", GETTER(get_statistics_mode), "false"},
        {"bypassAuthentication = True\n", GETTER(get_bypass_authentication), "true"},
        {"uri_prefix = /A/B\n", GETTER(get_uri_prefix), "/a/b"},
        {"ldap_server = host = 1\n", GETTER(getLDAPServer), "host"},
        {"listening_port = 1 # note\n", GETTER(get_listening_port), "1 # note"},
        {"  # listening_port = 1\n", GETTER(get_listening_port), "9000"},
        {"domain = MixedCase\n", GETTER(get_domain), "MixedCase"},
        {"listening_socket =\n", GETTER(get_listening_socket), ""},
        {"ldap_port_number = 636\n", GETTER(getLDAPPortNumber), "636"},
        {"admin_group = wheel\n", GETTER(getAdminGroup), "wheel"},
        {"ldap_admin_group_dn = CN=Admins,DC=corp\n", GETTER(getLDAPAdminGroupDN), "CN=Admins,DC=corp"},
        {"ldap_allow_cleartext = true\n", GETTER(getLDAPAllowCleartext), "true"},
        {"FW_DIR = /Temp/Firmware\n", GETTER(get_firmware_file_loc), "/Temp/Firmware"},
        {"log_file_size = 300\n", GETTER(get_log_file_size_in_mb), "300"},
    };
    int index = 0;
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.file);
        auto preferences = read(c.file, std::to_string(index++));
        EXPECT_EQ(c.expected, c.getter(*preferences));
    }
}

TEST_F(PreferencesTest, TheBuiltInListKeyIsKnownByTheBytesTheCipherTakes)
{
    // Both texts are longer than the 32 bytes compared below. What follows those bytes does not
    // matter, so the default cut to 32 bytes with another ending still counts as built in.
    const std::string builtIn = "QPT-Wexro@907DemoWrappingPhraseOfTendedNodeBoxes";
    const std::string own = "an installation's own key text of 48 characters!";
    const struct {
        const char* what;
        std::string file;
        bool builtIn;
    } cases[] = {
        {"no setting", "", true},
        {"the default written back", "managed_server_list_key = " + builtIn + "\n", true},
        {"the default's 32 bytes, then others", "managed_server_list_key = " + builtIn.substr(0, 32) + "x\n",
         true},
        {"a key of its own", "managed_server_list_key = " + own + "\n", false},
        {"differing in the 32nd byte",
         "managed_server_list_key = " + builtIn.substr(0, 31) + "#" + builtIn.substr(32) + "\n", false},
        {"a short key", "managed_server_list_key = QPT\n", false},
    };
    int index = 0;
    for (const auto& c : cases) {
        auto preferences = read(c.file, std::to_string(index++));
        // 32 is the number of leading bytes compared. A change in the 32nd byte makes the key the
        // installation's own, and so does a key that is merely a shorter beginning of the default.
        EXPECT_EQ(c.builtIn, preferences->isBuiltInManagedServerListKey(32)) << c.what;
    }
}

TEST_F(PreferencesTest, EveryKeyHasItsDefault)
{
    const std::string h = home().path();
    const std::vector<std::pair<Getter, std::string>> cases = {
        {GETTER(get_listening_port), "9000"},
        {GETTER(get_listening_port_backlog), "256"},
        {GETTER(get_listening_address), "127.0.0.1"},
        {GETTER(get_listening_socket), "run/fastcgi.sock"},
        {GETTER(get_listening_socket_group), "www-data"},
        {GETTER(get_server_port), "81"},
        {GETTER(get_client_port), "2463"},
        {GETTER(get_max_processing_threads_count), "15"},
        {GETTER(get_default_auth_mode), "HOST"},
        {GETTER(get_domain), "VELTRAX"},
        {GETTER(get_super_user), "bwijyzuohddbfe"},
        {GETTER(get_uri_prefix), "/veltrax/storage/bk/api/1.0"},
        {GETTER(get_session_timeout), "180"},
        {GETTER(get_statistics_mode), "true"},
        {GETTER(get_max_user_count), "9"},
        {GETTER(get_bypass_authentication), "false"},
        {GETTER(getInstallationType), "0"},
        {GETTER(getRepositoryCacheMode), "0"},
        {GETTER(get_event_max_response_time), "55"},
        {GETTER(get_event_grouping_time_gap), "1"},
        {GETTER(get_event_queue_size_threshold), "2048"},
        {GETTER(get_max_events_client_handle), "30"},
        {GETTER(get_max_events_retrievable), "30"},
        {GETTER(get_max_events_downloadable), "300"},
        {GETTER(get_monitorlog_level), "1"},
        {GETTER(getUserOptionToRetrieveEventList), "0"},
        {GETTER(getVolatileDataUpdateTime), "300"},
        {GETTER(get_perf_polling_duration), "15"},
        {GETTER(getDriveLocateTimeInterval), "300"},
        {GETTER(getLDAPMode), "false"},
        {GETTER(getLDAPServer), ""},
        {GETTER(getLDAPProtocolVersion), "v3"},
        {GETTER(getLDAPBindingMode), "BASIC"},
        {GETTER(getLDAPDNDetails), ""},
        {GETTER(getLDAPPortNumber), "389"},
        {GETTER(getLDAPAccessMode), "true"},
        {GETTER(getNATDetails), ""},
        {GETTER(getPrivateIPRangeDetails), "10,169"},
        {GETTER(get_enable_multicast), "0"},
        {GETTER(get_slp_find_service_interval), "60"},
        {GETTER(getIPChangePollingInterval), "60"},
        {GETTER(getAdminGroup), "sudo"},
        {GETTER(getLDAPAdminGroupDN), ""},
        {GETTER(getLDAPAllowCleartext), "false"},
        {GETTER(get_log_level), "2"},
        {GETTER(get_log_file_cache_mode), "1"},
        {GETTER(get_log_file_count), "4"},
        {GETTER(get_log_file_size_in_mb), "25"},
        {GETTER(get_firmware_file_loc), "/server/upload_files"},
        // Paths under the known install home keep their case.
        {GETTER(get_log_file_loc), h + "/Logs/orvik.txt"},
        {GETTER(getPluginPath), h + "/plugins/"},
        {GETTER(getLocalePath), h + "/conf/languages/"},
        {GETTER(get_monitorlog_filepath), h + "/conf/monitor/logs/"},
        {GETTER(getManagedServerPath), h + "/bin/managedservers/"},
        {GETTER(get_alert_config_file), h + "/conf/monitor/config-current.json"},
        {GETTER(get_default_alert_config_file), h + "/conf/monitor/config-default.json"},
        {GETTER(get_event_code_loc), h + "/conf/monitor/eventcode.ini"},
        {GETTER(get_event_spec_loc), h + "/conf/languages/en-US/bk_events_spec.ini"},
        {GETTER(get_alert_param_loc), h + "/conf/languages/en-US/alertparam.ini"},
        {GETTER(getHealthSpecFile), h + "/conf/languages/en-US/healthspec.json"},
        {GETTER(get_alert_spec_file), h + "/conf/languages/en-US/alertspec.json"},
    };
    // An empty file and a missing one have to give the same values, so every getter in the table
    // is asked of both.
    auto empty = read("");
    auto missing = std::make_unique<TestPreferences>(home().file("conf/none.conf"));
    for (const auto& c : cases) {
        EXPECT_EQ(c.second, c.first(*empty));
        EXPECT_EQ(c.second, c.first(*missing));
    }
}

TEST_F(PreferencesTest, PathKeysCountOnlyWithoutTheInstallHome)
{
    const std::string file =
        "PLUGIN_PATH = /Srv/Plugins\nlog_file = /Srv/Logs/Orvik.txt\nevent_code = /Srv/Codes.ini\n";
    // Here the install home is still known, so the PLUGIN_PATH line of the file has no effect.
    auto preferences = read(file);
    const std::string h = home().path();
    EXPECT_EQ(h + "/plugins/", preferences->getPluginPath());

    // The log so far is taken while the home is known. Cutting off its length later leaves just
    // the lines logged by the calls in between.
    const std::string before = logText();
    // An empty path stands for an unknown install home. The replacement holds until the end of the
    // test's scope.
    utils::ScopedInstallHome unknown(std::make_shared<utils::FixedInstallHome>(""));
    // Read from the file, case kept.
    EXPECT_EQ("/Srv/Plugins", preferences->getPluginPath());
    EXPECT_EQ("/Srv/Logs/Orvik.txt", preferences->get_log_file_loc());
    EXPECT_EQ("/Srv/Codes.ini", preferences->get_event_code_loc());
    // Missing keys: the defaults as they stand.
    EXPECT_EQ("../conf/languages", preferences->getLocalePath());
    EXPECT_EQ("../conf/monitor/config-current.json", preferences->get_alert_config_file());
    EXPECT_EQ("../conf/monitor/config-default.json", preferences->get_default_alert_config_file());
    EXPECT_EQ("../conf/languages/en-US/alertparam.ini", preferences->get_alert_param_loc());
    // Without the home the locale is not worked into the path: the default comes back with its
    // en-US folder even for de-DE.
    EXPECT_EQ("../conf/languages/en-US/alertparam.ini", preferences->get_alert_param_loc("de-DE"));
    EXPECT_EQ("conf/monitor/logs/", preferences->get_monitorlog_filepath());

    // Nine getter calls were made above, one of them for the log file, which reports nothing. The
    // other eight split into seven lines with the first text and one with the second.
    const std::string logged = logText().substr(before.size());
    // Every path getter but the log file's says the home is unknown (the
    // locale form of alert_param once more); fallback texts only for missing keys.
    EXPECT_EQ(7u, count(logged, " | Error: Invalid ORVIK Home Path, read from conf file\n"));
    EXPECT_EQ(1u, count(logged, " | Error: Invalid ORVIK Home Path, read from default conf file\n"));
    // PLUGIN_PATH is in the file, so its value is used and no fallback is reported.
    EXPECT_EQ(0u, count(logged, "Exception @ PLUGIN_PATH"));
    EXPECT_EQ(1u, count(logged, " | Error: Exception @ LOCALE_PATH returning default file \n"));
    EXPECT_EQ(1u, count(logged, " | Error: Exception @ get_alert_config_file returning default file \n"));
    EXPECT_EQ(1u,
              count(logged, " | Error: Exception @ get_default_alert_config_file returning default file \n"));
    // Two, because the getter was called once without and once with a locale, and its key is
    // missing both times.
    EXPECT_EQ(2u, count(logged, " | Error: Exception @ get_alert_param_loc returning default file \n"));
    EXPECT_EQ(1u, count(logged, " | Error: Exception @ getMonitorLogFilePath returning default file \n"));
}

TEST_F(PreferencesTest, LocaleFormsNameOneLanguageFolder)
{
    auto preferences = read("");
    const std::string h = home().path();
    // With the home known, the locale replaces the language folder alone; the file name stays the
    // same.
    EXPECT_EQ(h + "/conf/languages/de-DE/bk_events_spec.ini", preferences->get_event_spec_loc("de-DE"));
    EXPECT_EQ(h + "/conf/languages/fr-FR/alertparam.ini", preferences->get_alert_param_loc("fr-FR"));
    EXPECT_EQ(h + "/conf/languages/ja-JP/healthspec.json", preferences->getHealthSpecFile("ja-JP"));
    EXPECT_EQ(h + "/conf/languages/en-US/alertspec.json", preferences->get_alert_spec_file("en-US"));
    // A locale that would leave the languages folder is not used.
    for (const char* locale : {"../../etc", "a/b", "..", ".", ""}) {
        // Names with a slash, the dot names and the empty name all fall back to en-US, so the path
        // stays inside the languages folder.
        EXPECT_EQ(h + "/conf/languages/en-US/alertspec.json", preferences->get_alert_spec_file(locale))
            << locale;
    }
}

// Without an FW_DIR line the default is in effect at once, and an upload
// that sets the folder sets it (the start's rewrite writes the key): every
// upload of that run once failed until the next start.
TEST_F(PreferencesTest, FirmwareFolderIsSetWhetherOrNotTheFileNamesIt)
{
    auto without = read("");
    EXPECT_EQ("/server/upload_files", without->get_firmware_file_loc());
    std::string folder = "/Upload/Files";
    without->set_firmware_file_loc(folder);
    EXPECT_EQ("/Upload/Files", without->get_firmware_file_loc());

    auto with = read("FW_DIR = /tmp\n", "with");
    // The same folder is set where the file does name the key. The argument is checked afterwards
    // as well, since the call must leave the caller's string as it was.
    with->set_firmware_file_loc(folder);
    EXPECT_EQ("/Upload/Files", folder);
    EXPECT_EQ("/Upload/Files", with->get_firmware_file_loc());
}

TEST_F(PreferencesTest, RewriteOfAnEmptyConfigurationIsExact)
{
    auto preferences = read("");
    // generate_config_file takes a path below the install home with a leading slash, while the
    // test home's helpers take it without; hence the substr(1) further down.
    const std::string relative = "/conf/" + m_name + ".out";
    preferences->generate_config_file(relative);
    std::string expected = testdata::DEFAULT_CONFIGURATION_FILE;
    // The expected text carries a placeholder where the home's path belongs, as that path is known
    // only at run time.
    boost::replace_all(expected, "@HOME@", home().path());
    EXPECT_EQ(expected, home().read(relative.substr(1)));
    // It holds the managed-server list key: a new file is the owner's alone.
    struct stat info {};
    ASSERT_EQ(0, ::stat(home().file(relative.substr(1)).c_str(), &info));
    EXPECT_EQ(0600u, info.st_mode & 0777);
}

TEST_F(PreferencesTest, RewriteKeepsValuesAndUnknownKeys)
{
    const std::string longValue(1000, 'L');
    // The mix covers known keys with new values, path keys, keys the default file has no line for,
    // a key without a value, a value with an equals sign and a value of 1000 characters.
    const std::string file = "session_timeout = 60\n"
                             "zeta_setting = last letter first\n"
                             "statistics_mode = 1\n"
                             "long_setting = " +
                             longValue +
                             "\n"
                             "ldap_mode = true\n"
                             "LOCALE_PATH = /x/languages\n"
                             "admin_group = wheel\n"
                             "PLUGIN_PATH = /elsewhere\n"
                             "bare_key\n"
                             "readOnly = 0\n"
                             "FW_DIR = /Firmware\n"
                             "alpha_setting = a = b\n"
                             "max_user_count = 3\n"
                             "ldap_admin_group_dn = CN=Admins,CN=Builtin,DC=corp\n";
    auto preferences = read(file);
    const std::string relative = "/conf/" + m_name + ".out";
    preferences->generate_config_file(relative);
    const std::string written = home().read(relative.substr(1));

    std::string expected = testdata::DEFAULT_CONFIGURATION_FILE;
    boost::replace_all(expected, "@HOME@", home().path());
    // Known keys keep their place in the default file and change their value alone, and "true" is
    // written as 1. The PLUGIN_PATH and LOCALE_PATH lines are not replaced here, since with a
    // known home the paths below it are written instead. statistics_mode needs no replacement, as
    // 1 equals its default.
    boost::replace_all(expected, "session_timeout = 180\n", "session_timeout = 60\n");
    boost::replace_all(expected, "max_user_count = 9\n", "max_user_count = 3\n");
    boost::replace_all(expected, "ldap_mode = 0\n", "ldap_mode = 1\n");
    boost::replace_all(expected, "readOnly = 1\n", "readOnly = 0\n");
    boost::replace_all(expected, "FW_DIR = /server/upload_files\n", "FW_DIR = /Firmware\n");
    // Keys without a line in the default file follow at the end, in the order they were read:
    // zeta_setting stays before alpha_setting. admin_group is among them although it has a getter.
    // A bare key gains an equals sign, and the long value is not cut.
    expected += "zeta_setting = last letter first\n"
                "long_setting = " +
                longValue +
                "\n"
                "admin_group = wheel\n"
                "bare_key = \n"
                "alpha_setting = a = b\n"
                "ldap_admin_group_dn = CN=Admins,CN=Builtin,DC=corp\n";
    EXPECT_EQ(expected, written);

    // Read back, the file gives the same values and rewrites to itself.
    auto again = std::make_unique<TestPreferences>(home().file(relative.substr(1)));
    EXPECT_EQ(60u, again->get_session_timeout());
    EXPECT_EQ("wheel", again->getAdminGroup());
    EXPECT_EQ("CN=Admins,CN=Builtin,DC=corp", again->getLDAPAdminGroupDN());
    EXPECT_TRUE(again->getLDAPMode());
    // A second rewrite from the written file must change nothing, or each start of the server
    // would alter the file further.
    again->generate_config_file(relative);
    EXPECT_EQ(written, home().read(relative.substr(1)));
}

TEST_F(PreferencesTest, EveryRewriteLeavesTheFileToItsOwnerAndAFailureHarmsNothing)
{
    // It holds the managed-server list key: whatever bits the file had
    // (an older installation's, or an administrator's), the rewrite is 0600.
    auto preferences = read("session_timeout = 60\n");
    const std::string relative = "conf/" + m_name + ".out";
    // Each round starts from an old file with other permission bits. The last one, 0400, is not
    // writable even for its owner, and the rewrite has to succeed there too.
    for (const mode_t before : {0644, 0666, 0640, 0604, 0600, 0400}) {
        home().write(relative, "old\n");
        ASSERT_EQ(0, ::chmod(home().file(relative).c_str(), before));
        preferences->generate_config_file("/" + relative);
        struct stat info {};
        ASSERT_EQ(0, ::stat(home().file(relative).c_str(), &info));
        // The mask 07777 takes in the set-id and sticky bits as well, so none of those may remain
        // either.
        EXPECT_EQ(0600u, info.st_mode & 07777) << std::oct << before;
        EXPECT_NE(std::string::npos, home().read(relative).find("session_timeout = 60\n"));
        ::unlink(home().file(relative).c_str());
    }

    // A folder in the file's place: nothing written, the exception names the path.
    fs::create_directories(home().file("conf/blocked.conf/inside"));
    try {
        preferences->generate_config_file("/conf/blocked.conf");
        FAIL() << "the rewrite must fail";
    } catch (const utils::AppException& e) {
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find(" Exception : Cann't create configuration file " +
                                             home().file("conf/blocked.conf")));
    }
    EXPECT_TRUE(fs::is_directory(home().file("conf/blocked.conf/inside")));
}

TEST_F(PreferencesTest, RewriteWithoutTheHomeGoesBesideTheWorkingFolder)
{
    auto preferences = read("PLUGIN_PATH = /Srv/Plugins\n");
    const fs::path previous = fs::current_path();
    // Without a home the rewrite goes to a path relative to the working folder, one level up. From
    // bin that leads to the home's own conf folder, where the test reads the result.
    fs::current_path(home().file("bin"));
    std::string written;
    {
        // The inner block ends before the log is read, so the known home is back by then.
        utils::ScopedInstallHome unknown(std::make_shared<utils::FixedInstallHome>(""));
        preferences->generate_config_file("/conf/" + m_name + ".out");
        written = home().read("conf/" + m_name + ".out");
    }
    // The working folder belongs to the whole process, so it is put back for the tests that
    // follow.
    fs::current_path(previous);
    // With the home unknown, the path read from the file is written back, and a missing one
    // appears as its relative default. A rewrite with a known home would write the home's own
    // paths.
    EXPECT_NE(std::string::npos, written.find("\nPLUGIN_PATH = /Srv/Plugins\n"));
    EXPECT_NE(std::string::npos, written.find("\nlog_file = ../Logs/orvik.txt\n"));
    EXPECT_NE(std::string::npos,
              logText().find(" | Error: Invalid ORVIK Home Path, using default conf file path\n"));
}

TEST_F(PreferencesTest, FileProblemsNameTheCauseOrTheLackingKeys)
{
    const std::string folder = "conf/" + m_name;
    // A complete file: the rewrite of an empty one.
    read("", "-empty")->generate_config_file("/" + folder + "-complete.conf");
    const std::string complete = home().read(folder + "-complete.conf");
    fs::create_directories(home().file(folder + "-folder.conf"));
    ::symlink(home().file(folder + "-nowhere").c_str(), home().file(folder + "-dangling.conf").c_str());

    // Each call reads the file anew through a temporary object, so the answer reflects the file as
    // it is at that moment.
    auto problemOf = [](const std::string& path) { return TestPreferences(path).fileProblem(); };
    EXPECT_EQ("", problemOf(home().file(folder + "-complete.conf")));
    // A missing file is not a problem, unlike a link that leads nowhere: the first has simply not
    // been written yet.
    EXPECT_EQ("", problemOf(home().file(folder + "-missing.conf")));
    EXPECT_EQ("cannot be read (it is a folder)", problemOf(home().file(folder + "-folder.conf")));
    EXPECT_EQ("cannot be read (it is a link to nothing)", problemOf(home().file(folder + "-dangling.conf")));
    // Nothing waits on the file or reads past the bound: the defaults stand in at once.
    ASSERT_EQ(0, ::mkfifo(home().file(folder + "-fifo.conf").c_str(), 0600));
    ::symlink("/dev/zero", home().file(folder + "-zero.conf").c_str());
    {
        std::ofstream(home().file(folder + "-sparse.conf"));
        // truncate sets a size of 2 GiB without writing data, so the file is far past the bound
        // yet costs hardly any disk space. The 2LL matters, since 2,147,483,648 does not fit an
        // int.
        ASSERT_EQ(0, ::truncate(home().file(folder + "-sparse.conf").c_str(), 2LL * 1024 * 1024 * 1024));
    }
    for (const char* kind : {"-fifo.conf", "-zero.conf", "-sparse.conf"}) {
        SCOPED_TRACE(kind);
        const std::string problem = problemOf(home().file(folder + kind));
        // Just the beginning of the message is compared, as the cause differs between the three
        // kinds.
        EXPECT_EQ(0u, problem.find("cannot be read (it is ")) << problem;
        EXPECT_EQ(2u, TestPreferences(home().file(folder + kind)).get_log_level()) << "the built-in default";
    }

    // Cut after the line of log_level: every key from log_file on is lacking.
    const std::string cut = complete.substr(0, complete.find("\nlog_level = ") + 1);
    // Called for the file it writes; the object it returns is dropped at once.
    read(cut, "-truncated");
    const std::string truncated = problemOf(home().file(folder + "-truncated.conf"));
    EXPECT_EQ(0u, truncated.find("lacks ")) << truncated;
    EXPECT_NE(std::string::npos, truncated.find(" keys (log_level, ")) << truncated;
    // A long list of lacking keys is shortened, and its end says how many more there are.
    EXPECT_NE(std::string::npos, truncated.find(" more)")) << truncated;

    std::string oneLess = complete;
    // Starting the search with a line feed makes sure the key stands at the beginning of a line;
    // the + 1 then steps onto its first letter.
    const size_t line = oneLess.find("\nsession_timeout = ") + 1;
    // The length reaches through the line's own end. For "session_timeout = 180" that is 21
    // characters and the line feed, 22 in all, so no empty line is left behind.
    oneLess.erase(line, oneLess.find('\n', line) + 1 - line);
    read(oneLess, "-one-less");
    const std::string lacking = problemOf(home().file(folder + "-one-less.conf"));
    EXPECT_EQ(0u, lacking.find("lacks 1 of its ")) << lacking;
    EXPECT_NE(std::string::npos, lacking.find(" keys (session_timeout)")) << lacking;
}

// Operators keep the configuration elsewhere and link it in: the file the
// link leads to is read and rewritten (through a new file in its own
// folder), and the link stays a link.
TEST_F(PreferencesTest, ALinkToARegularFileIsReadAndTheFileItLeadsToRewritten)
{
    const std::string target = home().file("operator/" + m_name + ".conf");
    fs::create_directories(home().file("operator"));
    // The stream is a temporary, closed at the end of this statement, so the text is on file
    // before the configuration reads it.
    std::ofstream(target)
        << "session_timeout = 777\nadmin_group = orvik-admins\nlistening_socket = run/own.sock\n";
    const std::string relative = "conf/" + m_name + ".conf";
    ::unlink(home().file(relative).c_str());
    ASSERT_EQ(0, ::symlink(target.c_str(), home().file(relative).c_str()));

    TestPreferences preferences(home().file(relative));
    // The configuration reports the file the link leads to and not the link. canonical is applied
    // to the expected path too, in case the home itself is reached through a link.
    EXPECT_EQ(fs::canonical(target).string(), preferences.getConfigurationFile());
    EXPECT_EQ("", preferences.unusableFile());
    EXPECT_EQ(777u, preferences.get_session_timeout());
    EXPECT_EQ("orvik-admins", preferences.getAdminGroup());
    EXPECT_EQ("run/own.sock", preferences.get_listening_socket());

    preferences.generate_config_file("/" + relative);
    // Renaming a new file onto the link's own name would have replaced the link by a regular file
    // and left the operator's copy out of date.
    EXPECT_TRUE(fs::is_symlink(home().file(relative))) << "the link stays";
    EXPECT_EQ(fs::canonical(target), fs::canonical(home().file(relative)));
    const std::string written = home().read("operator/" + m_name + ".conf");
    EXPECT_NE(std::string::npos, written.find("\nsession_timeout = 777\n"));
    EXPECT_NE(std::string::npos, written.find("\nadmin_group = orvik-admins\n"));
    EXPECT_NE(std::string::npos, written.find("\nlistening_socket = run/own.sock\n"));
    // This key is not in the operator's file, so finding it shows that the full set of keys was
    // written and not merely the lines that were read.
    EXPECT_NE(std::string::npos, written.find("\nrequest_queue_length = 4096\n")) << "the whole rewrite";
    struct stat info {};
    ASSERT_EQ(0, ::stat(target.c_str(), &info));
    // The file was created with ordinary permissions, so the owner-only rule reaches the target of
    // a link as well.
    EXPECT_EQ(0600u, info.st_mode & 07777);
}

// Anything else that is not a regular file within its bound cannot serve:
// it is named, and the rewrite leaves it as it is (the server stops on it,
// service/ServiceHost.cpp), never replacing it by a file of defaults.
TEST_F(PreferencesTest, AnUnusableFileIsNamedAndNeverRewritten)
{
    const std::string base = "conf/" + m_name;
    fs::create_directories(home().file(base + "-folder.conf"));
    ASSERT_EQ(0, ::mkfifo(home().file(base + "-fifo.conf").c_str(), 0600));
    ::symlink("/dev/zero", home().file(base + "-zero.conf").c_str());
    ::symlink(home().file(base + "-nowhere").c_str(), home().file(base + "-dangling.conf").c_str());
    {
        std::ofstream(home().file(base + "-sparse.conf"));
        ASSERT_EQ(0, ::truncate(home().file(base + "-sparse.conf").c_str(), 2LL * 1024 * 1024 * 1024));
    }
    for (const char* kind : {"-folder.conf", "-fifo.conf", "-zero.conf", "-dangling.conf", "-sparse.conf"}) {
        SCOPED_TRACE(kind);
        const std::string path = home().file(base + kind);
        struct stat before {};
        // lstat describes a link itself and does not follow it, so the linked cases notice a link
        // that was replaced. It also works on a link that leads nowhere, where stat would fail.
        ASSERT_EQ(0, ::lstat(path.c_str(), &before));
        TestPreferences preferences(path);
        EXPECT_NE("", preferences.unusableFile());
        // The rewrite has to refuse by exception, so the caller learns that nothing was saved.
        EXPECT_THROW(preferences.generate_config_file("/" + base + kind), utils::AppException);
        struct stat after {};
        ASSERT_EQ(0, ::lstat(path.c_str(), &after));
        EXPECT_EQ(before.st_mode, after.st_mode);
        // The inode number exposes a replacement: a new file renamed into place would have another
        // one, even with equal mode and size.
        EXPECT_EQ(before.st_ino, after.st_ino);
        EXPECT_EQ(before.st_size, after.st_size);
    }
    // A missing file counts as usable, so that a first start can create it.
    EXPECT_EQ("", TestPreferences(home().file(base + "-missing.conf")).unusableFile()) << "a first start";
}

TEST(PreferencesSingleton, ReadsTheInstallHomesFile)
{
    launcher::Preferences* instance = launcher::Preferences::get_instance();
    ASSERT_NE(nullptr, instance);
    // Repeated calls give the same object, so the whole process shares one configuration. It was
    // read from conf/Orvik.conf under the install home, unlike the files the other tests name
    // themselves.
    EXPECT_EQ(instance, launcher::Preferences::get_instance());
    EXPECT_EQ(testsupport::processHome().file("conf/Orvik.conf"), instance->getConfigurationFile());
}

} // namespace
