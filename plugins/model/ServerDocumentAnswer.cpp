#include "plugins/model/ServerDocumentAnswer.h"

namespace plugins {
namespace model {

const char* const SERVER_DOCUMENT_API = "GET /servers/{server_id}";

} // namespace model
} // namespace plugins
