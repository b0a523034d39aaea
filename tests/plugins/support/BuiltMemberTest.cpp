// A response member built through a builder: as a tree or as text, the answer
// is the same bytes, with the member where it was made, whether the building
// ends, returns early or throws, and whatever the response gains around it.
#include "plugins/support/BuiltMember.h"

#include "plugins/support/Reply.h"

#include "json/Elements.h"
#include "json/Writer.h"
#include "json/Written.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using plugins::support::BuiltMember;

std::string written(const json::Object& response)
{
    std::string text;
    json::Writer::Write(response, text);
    return text;
}

// A document like a controller's: "status" first, the built "value", a
// failure that rewrites the status after some members, then an early end or
// an exception.
std::string answer(int textDepth, bool throws)
{
    json::Object response;
    plugins::support::Reply reply(response);
    reply.success();
    try {
        BuiltMember value(response, "value", textDepth);
        json::ObjectBuilder& builder = value.builder();
        {
            json::ObjectBuilder self = builder.AddObject("self");
            self.Add("uri", json::String("/servers/0/controllers/0"));
        }
        json::ObjectBuilder properties = builder.AddObject("properties");
        properties.Add("controllerId", json::Number(0));
        properties.Add("health", json::UnknownElement(json::Object()));
        reply.replacingFailure().internalFailure();
        if (throws) {
            throw std::runtime_error("unreadable record");
        }
        properties.Add("after", json::Boolean(true));
    } catch (const std::runtime_error&) {
        response["escaped"] = json::Boolean(true);
    }
    response["count"] = json::Number(1);
    return written(response);
}

TEST(BuiltMemberTest, TextAndTreeAnswerTheSameBytes)
{
    for (const bool throws : {false, true}) {
        const std::string tree = answer(0, throws);
        EXPECT_EQ(answer(1, throws), tree) << (throws ? "thrown" : "finished");
        EXPECT_NE(tree.find("\"value\""), std::string::npos);
        EXPECT_LT(tree.find("\"status\""), tree.find("\"value\""));
        EXPECT_LT(tree.find("\"value\""), tree.find("\"count\""));
        EXPECT_EQ(tree.find("\"after\"") != std::string::npos, !throws);
    }
}

// Built as a tree, the member can be read back; as text, it is one element
// that the writer copies.
TEST(BuiltMemberTest, TreeIsReadBackAndTextIsWritten)
{
    for (const int depth : {0, 1}) {
        json::Object response;
        {
            BuiltMember value(response, "value", depth);
            value.builder().Add("a", json::UInt64(1));
        }
        const json::UnknownElement& member = response["value"];
        if (depth == 0) {
            EXPECT_EQ(static_cast<const json::Object&>(member).Size(), 1U);
        } else {
            EXPECT_TRUE(member.Is<json::Written>()) << written(response);
        }
    }
}

} // namespace
