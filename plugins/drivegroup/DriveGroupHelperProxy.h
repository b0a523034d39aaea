#pragma once

// The proxy of the array scan; its REST table is DriveGroupHelper::routes.

#include "plugins/drivegroup/DriveGroupHelper.h"
#include "plugins/framework/RoutedPluginProxy.h"

namespace plugins {

class HUBREX_EXPORT DriveGroupHelperProxy : public RoutedPluginProxy<DriveGroupHelper> {
public:
    explicit DriveGroupHelperProxy(const plugins::PluginHost* host);
    ~DriveGroupHelperProxy() override;
};

} // namespace plugins
