// An element of a gathered answer: the exceptions that the request core
// would answer for a whole request are answered in the element's own
// response, what the work wrote before staying; other exceptions leave.
#include "plugins/support/ElementAnswer.h"

#include "support/CompactJson.h"

#include "utils/Exceptions.h"
#include "json/Elements.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>

namespace {

using http::HTTPCommand;
using plugins::support::answerElement;
using plugins::support::Reply;

TEST(ElementAnswer, ExceptionsAnswerInTheElementWithTheirCodeAndMessage)
{
    const struct {
        const char* kind;
        Reply::Status status;
        const char* answer;
    } cases[] = {
        {"plugin", HTTPCommand::HTTP_SERVER_ERROR_INTERNAL,
         R"({"value":"half a descriptor","status":[{"code":69634,"description":"LD not found"}]})"},
        {"input", HTTPCommand::HTTP_CLIENT_ERROR_BAD_REQUEST,
         R"({"value":"half a descriptor","status":[{"code":2,"description":"Character length exceeds allowed limit of 15"}]})"},
        {"none", HTTPCommand::HTTP_SUCCESS_OK, R"({"value":"half a descriptor"})"},
    };
    for (const auto& c : cases) {
        json::Object answer;
        const Reply::Status status = answerElement(answer, [&]() -> Reply::Status {
            answer["value"] = json::String("half a descriptor");
            const std::string kind = c.kind;
            if (kind == "plugin") {
                throw utils::PluginException(__FILE__, __LINE__, "LD not found", 69634);
            }
            if (kind == "input") {
                throw utils::InputException(__FILE__, __LINE__,
                                            "Character length exceeds allowed limit of 15");
            }
            return HTTPCommand::HTTP_SUCCESS_OK;
        });
        EXPECT_EQ(c.status, status) << c.kind;
        EXPECT_EQ(c.answer, testsupport::compactJson(answer)) << c.kind;
    }
}

// An answer the work gave itself, a failure among them, is the element's.
TEST(ElementAnswer, TheWorksOwnAnswerStands)
{
    json::Object answer;
    EXPECT_EQ(HTTPCommand::HTTP_CLIENT_ERROR_NOT_FOUND, answerElement(answer, [&] {
                  Reply reply(answer);
                  return reply.schemaValidationErrorNotFound();
              }));
    EXPECT_EQ(R"({"status":[{"code":69633,"description":"Schema validation error"}]})",
              testsupport::compactJson(answer));
}

// The server's faults are no element's answer: they leave for the request core.
TEST(ElementAnswer, OtherExceptionsLeave)
{
    json::Object answer;
    EXPECT_THROW(answerElement(answer, []() -> Reply::Status { throw std::runtime_error("broken"); }),
                 std::runtime_error);
    EXPECT_THROW(answerElement(answer, []() -> Reply::Status { throw std::bad_alloc(); }), std::bad_alloc);
    EXPECT_THROW(
        answerElement(answer,
                      []() -> Reply::Status { throw utils::AppException(__FILE__, __LINE__, "no query"); }),
        utils::AppException);
    EXPECT_EQ("{}", testsupport::compactJson(answer));
}

} // namespace
