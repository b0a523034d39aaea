#include "plugins/firmware/FirmwarePluginProxy.h"

namespace plugins {

FirmwarePluginProxy::FirmwarePluginProxy(const launcher::Hubrex* hubrex) : RoutedPluginProxy(hubrex) {}

FirmwarePluginProxy::~FirmwarePluginProxy() = default;

} // namespace plugins
