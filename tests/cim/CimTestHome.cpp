/*
 * Puts a client certificate, its key and a configuration file into the home shared by the whole
 * test process, overwriting earlier copies so that a repeated call does not fail on existing
 * files.
 */
#include "CimTestHome.h"

#include "support/TempHome.h"

#include <boost/filesystem.hpp>

namespace cimtest {

void installClientIdentity(const Certificates& certificates)
{
    namespace fs = boost::filesystem;
    testsupport::TempHome& home = testsupport::processHome();
    fs::copy_file(certificates.clientCert, home.file("bin/server.cert"),
                  fs::copy_option::overwrite_if_exists);
    fs::copy_file(certificates.clientKey, home.file("bin/server.key"), fs::copy_option::overwrite_if_exists);
    home.write("conf/Orvik.conf",
               "log_level = 63\nlog_cache_mode = 0\ncim_trust_store = " + certificates.caFile + "\n");
}

} // namespace cimtest
