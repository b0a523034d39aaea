/*
 * Anchors the interface's virtual destructor in one translation unit.
 */
#include "plugins/framework/Authenticating.h"

namespace plugins {

Authenticating::~Authenticating() = default;

} // namespace plugins
