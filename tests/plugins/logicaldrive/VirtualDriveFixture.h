#pragma once

// The base of the in-process virtual-drive handler tests: the controller
// fixture over the virtual-drive test table, reset before each test, and
// every block the table handed out released after it; the member names
// of an answer.

#include "plugins/controller/ControllerFixture.h"

#include "VirtualDriveCommandTable.h"

#include "json/Object.h"

#include <gtest/gtest.h>

#include <string>

namespace vdtest {

// The member names of an object, joined by ",".
inline std::string names(const json::Object& object)
{
    std::string text;
    for (auto it = object.begin(); it != object.end(); ++it) {
        text += (text.empty() ? "" : ",") + it->name;
    }
    return text;
}

class VirtualDriveFixture : public testsupport::ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        m_table.reset();
        m_table.reset(new plugins::support::ScopedCommandTable(virtualDriveCommandTable()));
        resetTableState();
    }

    void TearDown() override
    {
        EXPECT_EQ(0, tableState().outstandingBlocks) << "every block is released";
        ControllerFixture::TearDown();
    }
};

} // namespace vdtest
