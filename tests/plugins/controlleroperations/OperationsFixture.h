#pragma once

// The fixture of the controller operation handler tests: the handlers run
// in-process through the plugin manager against the operations command
// table of one controller (OperationsCommandTable.h), with a full-access and
// a read-only session.
#include "plugins/controller/ControllerFixture.h"
#include "plugins/controlleroperations/OperationsCommandTable.h"

#include "controllerlib/records/CtrlInfo.h"
#include "json/Elements.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace opstest {

using http::RestApi;
using testsupport::Answer;

inline json::Object object(const std::string& text)
{
    json::Object result;
    std::istringstream in(text);
    json::Reader::Read(result, in);
    return result;
}

inline bool hasMember(const json::Object& object, const char* name)
{
    return object.Find(name) != object.end();
}

class OperationsFixture : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        useTable(opsCommandTable());
        opsState() = OpsState();
        opsState().drives = {Drive{8}, Drive{9}};
        opsState().logicalDrives = {LogicalDrive{0}, LogicalDrive{1}};
        setCtrlInfo(drovex::ctrlinfo::kAdapterOperations3SupportExtendedSchedules.offset, 0x20);
        setCtrlInfo(drovex::ctrlinfo::kMaxPds.offset, 32);
        setCtrlInfo(drovex::ctrlinfo::kMaxLDs.offset, 64);
        // Personality change supported in full (with the extended schedules bit), profiles too.
        setCtrlInfo(drovex::ctrlinfo::kAdapterOperations3SupportPersonalityChange.offset, 0x21);
        setCtrlInfo(drovex::ctrlinfo::kAdapterOperations5SupportProfileChange.offset, 0x02);
    }
    void useTable(const _COMMAND_HELPER_INFO* table)
    {
        m_table.reset();
        m_table.reset(new plugins::support::ScopedCommandTable(table));
    }
    static void setCtrlInfo(std::size_t offset, std::uint8_t value)
    {
        opsState().ctrlInfoBytes[offset] = value;
    }

    Answer call(RestApi::RestVerb_ verb, const std::string& path, const std::string& body = "{}")
    {
        opsState().log.clear();
        return run(verb, path, object(body));
    }
    // ".../operations/<op>", or the controller's path + `op` when it starts with "/".
    static std::string path(const std::string& server, const std::string& controller, const std::string& op)
    {
        const std::string c = "/servers/" + server + "/controllers/" + controller;
        return op.compare(0, 1, "/") == 0 ? c + op : c + "/operations/" + op;
    }
    static std::vector<bool> bools(const json::Object& properties, const char* name)
    {
        std::vector<bool> result;
        const json::Array& array = properties[name];
        for (std::size_t i = 0; i < array.Size(); ++i) {
            result.push_back(array[i].CastTo<json::Boolean>().Value());
        }
        return result;
    }
};

} // namespace opstest
