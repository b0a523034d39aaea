#include "plugins/framework/BuiltinPlugins.h"

#include "plugins/auth/AuthenticationPluginProxy.h"
#include "plugins/auth/AuthenticatorRegistration.h"
#include "plugins/auth/DomainAuthenticator.h"
#include "plugins/auth/HostAuthenticator.h"
#include "plugins/auth/LDAPAuthenticator.h"
#include "plugins/batch/BatchPluginProxy.h"
#include "plugins/controller/ControllerPluginProxy.h"
#include "plugins/controller/ControllersPluginProxy.h"
#include "plugins/family/bk/ControllerPluginBKProxy.h"
#include "plugins/framework/PluginRegistration.h"

namespace plugins {

void registerBuiltinPlugins()
{
    // One function-local registration per built-in plugin, in this order;
    // a plugin's line is added here when the plugin is written, e.g.
    //     static PluginRegistration<AlarmPluginProxy> alarm;
    // The order is the order of construction, whatever the link order of the
    // files is.
    static PluginRegistration<AuthenticationPluginProxy> authentication;
    static PluginRegistration<BatchPluginProxy> batch;
    static PluginRegistration<ControllerPluginProxy> controller;
    static PluginRegistration<ControllerPluginBKProxy> controllerBK;
    static PluginRegistration<ControllersPluginProxy> controllers;
    static AuthenticatorRegistration<DomainAuthenticator> domainAuthenticator;
    static AuthenticatorRegistration<HostAuthenticator> hostAuthenticator;
    static AuthenticatorRegistration<LDAPAuthenticator> ldapAuthenticator;
}

} // namespace plugins
