#include "e2e/support/E2EWriteRefusals.h"

#include "e2e/support/E2EJson.h"
#include "e2e/support/E2ETraceCommands.h"

#include "json/Elements.h"

#include <gtest/gtest.h>

namespace e2e {

void expectRefusals(const std::string& tracePath, const std::vector<WriteRefusal>& cases,
                    const std::function<HttpResponse(const WriteRefusal&)>& send)
{
    TraceCursor trace(tracePath);
    for (const WriteRefusal& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + c.body.substr(0, 300));
        HttpResponse answer;
        const std::string sent = commandsOf(trace, [&] { answer = send(c); });
        if (c.http == 0) {
            EXPECT_TRUE(answer.status >= 400 && answer.status < 500) << answer.status << " " << answer.body;
        } else {
            EXPECT_EQ(c.http, answer.status) << answer.body;
        }
        json::Object document = parse(answer);
        const json::Array* statuses = json::find<json::Array>(document, "status");
        if (c.code != 0 && statuses != nullptr && statuses->Size() > 0) {
            EXPECT_EQ(c.code, numberOf((*statuses)[0]["code"])) << answer.body;
        } else if (c.code != 0) {
            ADD_FAILURE() << "no status: " << answer.body;
        }
        if (c.reason != nullptr && statuses != nullptr && statuses->Size() == 2) {
            EXPECT_EQ(c.code, numberOf((*statuses)[1]["code"])) << answer.body;
            EXPECT_NE(std::string::npos, textOf((*statuses)[1]["description"]).find(c.reason)) << answer.body;
        } else if (c.reason != nullptr) {
            ADD_FAILURE() << "no second status naming what to mend: " << answer.body;
        }
        for (const TracedCommand& command : tracedCommands(sent)) {
            EXPECT_TRUE(command.reads()) << "changes state: " << command.line;
        }
    }
}

} // namespace e2e
