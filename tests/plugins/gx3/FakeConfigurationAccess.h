#pragma once

// The reads of a GX-line configuration service as a test sets them: the
// records and statuses it answers, and every read it was asked for in
// order ("info", "allowed", "config", or the physical-devices path).

#include "plugins/family/common/GXConfigurationService.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Object.h"

#include <string>
#include <vector>

namespace gx3test {

class FakeConfigurationAccess : public plugins::gx::ConfigurationAccess {
public:
    int getControllerInfo(plugins::gx::Bytes& record) override
    {
        calls.push_back("info");
        record = ctrlInfo;
        return infoStatus;
    }
    int getConfigurationAllowedOptions(plugins::gx::Bytes& record) override
    {
        calls.push_back("allowed");
        record = allowedOptions;
        return allowedStatus;
    }
    int getConfigurationData(plugins::gx::Bytes& out) override
    {
        calls.push_back("config");
        if (configStatus == 0) {
            out = config;
        }
        return configStatus;
    }
    std::string errorText(int status) override { return status == 1 ? "0x11001" : "Error"; }
    http::HTTPCommand::HTTPStatus_ getPhysicalDevices(const std::string& serverId,
                                                      const std::string& controllerText,
                                                      json::Object& answer) override
    {
        calls.push_back("/servers/" + serverId + "/controllers/" + controllerText + "/physicalDevices");
        answer = drives;
        return drivesStatus;
    }

    plugins::gx::Bytes ctrlInfo = plugins::gx::Bytes(drovex::ctrlinfo::kSize, 0);
    plugins::gx::Bytes allowedOptions = plugins::gx::Bytes(4, 0);
    plugins::gx::Bytes config;
    json::Object drives;
    int infoStatus = 0;
    int allowedStatus = 0;
    int configStatus = 0;
    http::HTTPCommand::HTTPStatus_ drivesStatus = http::HTTPCommand::HTTP_SUCCESS_OK;
    std::vector<std::string> calls;
};

} // namespace gx3test
