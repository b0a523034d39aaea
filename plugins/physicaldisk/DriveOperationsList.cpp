// The operations of a drive in one answer: the descriptors of every drive
// operation, in a fixed order, each as its own resource would answer it
// (DriveDescriptors.h); a software-RAID controller leaves six out.
#include "plugins/physicaldisk/DriveDescriptors.h"
#include "plugins/physicaldisk/DriveOperation.h"
#include "plugins/physicaldisk/DriveOperationReads.h"
#include "plugins/physicaldisk/PhysicalDiskPlugin.h"

#include "utils/Conversion.h"
#include "utils/Logger.h"
#include "utils/Preferences.h"

namespace plugins {

using namespace physicaldisk;

PhysicalDiskPlugin::Status PhysicalDiskPlugin::getPhysicalDiskOperations(const RequestTarget& params,
                                                                         const json::Object& request,
                                                                         json::Object& response)
{
    LOG_FUNCTION_ENTRY();
    support::Reply reply(response);
    // 1. The opening; the list reads no record itself.
    DriveRequest drive;
    drive.neighbours = m_neighbours;
    if (!openDriveRequest(host(), *getHTTPCommand(), params, Opening::Get, reply, drive)) {
        return reply.status();
    }
    // 2. The operations path, without query; 3. the descriptors over
    // records read once for all of them.
    std::string path = utils::Conversion::trimPrefixURI(drive.uri);
    path = path.substr(0, path.find('?'));
    OperationReads reads;
    drive.reads = &reads;
    return answerOperations(*this, drive, utils::Preferences::get_instance()->get_uri_prefix() + path,
                            request, reply, response);
}

} // namespace plugins
