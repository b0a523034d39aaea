#include "plugins/model/LegacyDriveGroupList.h"

namespace plugins {
namespace model {

http::HTTPCommand::HTTPStatus_ legacyDriveGroupList(json::Object& /*response*/)
{
    return http::HTTPCommand::HTTP_SUCCESS_OK;
}

} // namespace model
} // namespace plugins
