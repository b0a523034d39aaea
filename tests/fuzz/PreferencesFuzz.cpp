// Fuzz target of the configuration file reader (utils: KeyValueParser under
// launcher::Preferences, the reader of Orvik.conf): the input is the file.
//
// Every getter answers, and the file the server writes back at start
// (generate_config_file) reads to the same values and, written again, to
// the same bytes: a rewrite neither loses nor changes a setting. A locale
// path stays under the install home's languages folder whatever the
// locale.

#include "FuzzSupport.h"

#include "utils/Exceptions.h"
#include "utils/Preferences.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Calls abort instead of using assert, so the checks also hold in builds with NDEBUG, and the
// fuzzer keeps the input as a crash.
void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

// The configuration read from a file of our own.
class FilePreferences : public launcher::Preferences {
public:
    explicit FilePreferences(const std::string& file) : launcher::Preferences(file) {}
};

// Flattens the settings into strings in a fixed order, so that two configurations compare with a
// single ==. A getter missing from this list is not covered by that comparison, so a new setting
// needs an entry here.
std::vector<std::string> values(const launcher::Preferences& p)
{
    using std::to_string;
    // The calls to to_string are unqualified, so an overload declared beside a setting's own type
    // can be found as well as the std ones.
    return {
        p.get_listening_port(),
        to_string(p.get_listening_port_backlog()),
        p.get_server_port(),
        p.get_client_port(),
        to_string(p.get_max_processing_threads_count()),
        p.get_default_auth_mode(),
        p.get_domain(),
        p.get_super_user(),
        p.get_uri_prefix(),
        to_string(p.get_session_timeout()),
        to_string(p.get_statistics_mode()),
        to_string(p.get_max_user_count()),
        to_string(p.get_bypass_authentication()),
        to_string(p.getInstallationType()),
        to_string(p.getRepositoryCacheMode()),
        to_string(p.get_event_max_response_time()),
        to_string(p.get_event_grouping_time_gap()),
        to_string(p.get_event_queue_size_threshold()),
        to_string(p.get_max_events_client_handle()),
        to_string(p.get_max_events_retrievable()),
        to_string(p.get_max_events_downloadable()),
        to_string(p.get_monitorlog_level()),
        to_string(p.getUserOptionToRetrieveEventList()),
        to_string(p.getVolatileDataUpdateTime()),
        to_string(p.get_perf_polling_duration()),
        to_string(p.getDriveLocateTimeInterval()),
        to_string(p.getLDAPMode()),
        p.getLDAPServer(),
        p.getLDAPProtocolVersion(),
        p.getLDAPBindingMode(),
        p.getLDAPDNDetails(),
        to_string(p.getLDAPPortNumber()),
        to_string(p.getLDAPAccessMode()),
        p.getNATDetails(),
        p.getPrivateIPRangeDetails(),
        to_string(p.get_enable_multicast()),
        to_string(p.get_slp_find_service_interval()),
        to_string(p.getIPChangePollingInterval()),
        p.getLocalHostDomain(),
        p.getSlpInterface(),
        p.getManagedServerListKey(),
        p.getManagedServerListIv(),
        p.getCimTrustStore(),
        p.getAdminGroup(),
        p.getLDAPAdminGroupDN(),
        to_string(p.getLDAPAllowCleartext()),
        p.getVendorDomain(),
        p.getTlsTrustStore(),
        to_string(p.getSmtpFinalReplyTimeout()),
        to_string(p.getSmtpAllowPlainAuthentication()),
        to_string(p.get_log_level()),
        to_string(p.get_log_file_cache_mode()),
        to_string(p.get_log_file_count()),
        to_string(p.get_log_file_size_in_mb()),
        p.get_log_file_loc(),
        p.getPluginPath(),
        p.getLocalePath(),
        p.get_monitorlog_filepath(),
        p.getManagedServerPath(),
        p.get_alert_config_file(),
        p.get_default_alert_config_file(),
        p.get_event_code_loc(),
        p.get_event_spec_loc(),
        p.get_alert_param_loc(),
        p.getHealthSpecFile(),
        p.get_alert_spec_file(),
        p.get_firmware_file_loc(),
    };
}

// Binary mode keeps the bytes as they are for the comparison of two rewrites. An empty file sets
// failbit on the string stream, but str() still returns the empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

// The locale forms of the paths stay in the languages folder.
void checkLocalePaths(const launcher::Preferences& p, const std::string& locale)
{
    // The trailing slash is part of the test: without it a sibling such as "/conf/languages-x"
    // would pass as a prefix.
    const std::string folder = fuzz::Home::instance().path().string() + "/conf/languages/";
    for (const std::string& path : {p.get_event_spec_loc(locale), p.get_alert_param_loc(locale),
                                    p.getHealthSpecFile(locale), p.get_alert_spec_file(locale)}) {
        check(path.compare(0, folder.size(), folder) == 0);
        const std::string rest = path.substr(folder.size());
        const std::string component = rest.substr(0, rest.find('/'));
        // The rest may hold one slash at most, as in "en-US/file", where the component is "en-US".
        // "../file" fails on its component, "/file" on an empty one, and "a/../file" on its second
        // slash.
        check(rest.find('/') == rest.rfind('/') && !component.empty() && component != "." &&
              component != "..");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const fuzz::Home& home = fuzz::Home::instance();
    const std::string input = fuzz::text(data, size);
    // The file names are fixed, so each input overwrites the files of the one before.
    home.write("conf/fuzz.conf", input);

    const FilePreferences read((home.path() / "conf/fuzz.conf").string());
    // A snapshot of copies, taken before anything below changes the preferences.
    const std::vector<std::string> first = values(read);
    (void)read.fileProblem();
    read.generate_config_file("/conf/fuzz-rewritten.conf");

    // The name has no leading slash here, unlike in generate_config_file: the path operator /
    // would drop the home folder in front of an absolute path.
    const FilePreferences reread((home.path() / "conf/fuzz-rewritten.conf").string());
    check(values(reread) == first);
    // The input itself may have a problem, so its result above is ignored; a file written by the
    // server may not.
    check(reread.fileProblem().empty());
    reread.generate_config_file("/conf/fuzz-again.conf");
    // Comparing bytes also catches a drift from one rewrite to the next that the getters do not
    // show.
    check(readFile((home.path() / "conf/fuzz-again.conf").string()) ==
          readFile((home.path() / "conf/fuzz-rewritten.conf").string()));

    // The firmware folder is replaced in memory, whether the file has the key or not.
    std::string folder = "/fw/" + std::to_string(size);
    // Runs after the round trip, so the rewritten files hold the folder from the input and not
    // this one. An input of 12 bytes sets "/fw/12".
    read.set_firmware_file_loc(folder);
    check(read.get_firmware_file_loc() == folder);

    checkLocalePaths(read, "en-US");
    // The first line of the input serves as the locale too: "../x\nlog_level=1" tries "../x".
    // Without a newline it is the whole input, and an empty input gives an empty locale.
    checkLocalePaths(read, input.substr(0, input.find('\n')));
    return 0;
}
