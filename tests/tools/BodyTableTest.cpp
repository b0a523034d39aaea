// The body of a write route as docs/ROUTES.md shows it, from its declaration.
#include "routes/BodyTable.h"

#include "plugins/support/BodyContract.h"

#include <gtest/gtest.h>

#include <string>

namespace {

namespace support = plugins::support;

// Every fact of a declaration reaches the table: the answer and where it is
// checked, a closed body, the family, each member's kind and range, the
// actions, an array's count and repeats, a rule's own refusal, required or
// default. Two rules of one path share its line; a '|' in a text keeps to its
// cell.
TEST(BodyTable, ShowsEveryFactOfTheDeclaration)
{
    support::BodyContract contract;
    contract.members = {
        support::action({"START", "A|B"}),
        support::object("parameters"),
        support::required(support::closed(support::object("parameters"))),
        support::withDefault(support::whole("parameters.rate", 0, 100), "30"),
        support::refusedWith(support::distinct(support::counted(support::array("parameters.ldList"), 1, 64)),
                             &support::Reply::operationNotAllowed),
        support::whole("parameters.ldList[]", 0, 255),
        support::atMost(support::line("parameters.name"), 15),
    };
    contract.closed = support::Closed::Yes;
    contract.family = "BK";
    EXPECT_EQ(
        "- Refused with 400 with code 5002 \"Invalid URI Parameter\", before the handler runs.\n"
        "- A member no rule names: refused.\n"
        "- Family: BK controllers only; a controller of another family is refused, nothing sent.\n"
        "\n"
        "| Member | Takes | Required or default |\n"
        "|---|---|---|\n"
        "| `action` | one of \"START\", \"A\\|B\" | required |\n"
        "| `parameters` | an object, no members but those listed | required |\n"
        "| `parameters.rate` | a whole number from 0 to 100 | default `30` |\n"
        "| `parameters.ldList` | an array of 1 to 64 elements, none twice (refused with 400 with code 69637 "
        "\"Operation is either not allowed or not supported\") | optional |\n"
        "| `parameters.ldList[]` | a whole number from 0 to 255 | optional |\n"
        "| `parameters.name` | a text on one line of at most 15 bytes | optional |\n",
        routes::bodyTable(contract));
}

// A contract the handler checks, of an open body without members.
TEST(BodyTable, CheckedByTheHandlerAndOpen)
{
    const support::BodyContract contract =
        support::checkedByHandler({}, &support::Reply::operationNotAllowed);
    EXPECT_EQ("- Refused with 400 with code 69637 \"Operation is either not allowed or not supported\", by "
              "the handler "
              "once the element it names is read, before anything is sent.\n"
              "- A member no rule names: passed to the handler; no member is declared.\n",
              routes::bodyTable(contract));
}

} // namespace
