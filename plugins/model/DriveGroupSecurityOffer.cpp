/*
 * Decides from two controller records whether security can still be enabled on a drive group; all
 * three conditions must hold, and an encryption type other than 0 refuses it.
 */
#include "plugins/model/DriveGroupSecurityOffer.h"

#include "controllerlib/records/CtrlInfo.h"
#include "controllerlib/records/LogicalDrive.h"

namespace plugins {
namespace model {

bool driveGroupSecurityOffered(const drovex::ConstRecord& ctrlInfo, const drovex::ConstRecord& ldInfo)
{
    return ctrlInfo.flag(drovex::ctrlinfo::kOpSupportSecurity) &&
           ldInfo.flag(drovex::ldinfo::kAllowSecurity) && ldInfo.get(drovex::ldinfo::kEncryptionType) == 0;
}

} // namespace model
} // namespace plugins
