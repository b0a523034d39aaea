#include "http/HTTPCommand.h"

namespace http {

// Defined here so that the class's type information lives in this library.
HTTPCommand::~HTTPCommand() = default;

} // namespace http
