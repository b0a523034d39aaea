// The controller-properties change applied to a 64-byte record: each request
// member against the byte or bit it sets, every other byte written back as
// read, and the refusals.
#include "plugins/family/bk/ControllerPropertiesChange.h"

#include "json/Elements.h"
#include "json/Exception.h"
#include "json/Reader.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using plugins::bk::applyPropertiesRequest;
using plugins::bk::Bytes;
using plugins::bk::namesOnlyTakenMembers;
using plugins::bk::PropertiesChange;
using plugins::bk::propertiesRequestKinds;

json::Object parsed(const std::string& text)
{
    std::istringstream in(text);
    json::Object object;
    json::Reader::Read(object, in);
    return object;
}

// A record whose every byte differs from its neighbours, so that a stray
// write shows.
Bytes patternRecord()
{
    Bytes record(64);
    for (std::size_t i = 0; i < record.size(); ++i) {
        record[i] = static_cast<std::uint8_t>(0x5A ^ (i * 7));
    }
    return record;
}

struct MemberCase {
    const char* body;
    std::size_t offset; // the byte that changes
    std::uint8_t mask;  // its bits that may change
    std::uint8_t value; // their value afterwards
};

class PropertiesChangeTable : public ::testing::TestWithParam<MemberCase> {};

TEST_P(PropertiesChangeTable, SetsItsFieldAndWritesEveryOtherByteBack)
{
    const MemberCase& c = GetParam();
    const Bytes before = patternRecord();
    Bytes record = before;
    ASSERT_EQ(PropertiesChange::Changed, applyPropertiesRequest(parsed(c.body), true, record)) << c.body;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (i == c.offset) {
            EXPECT_EQ(c.value, record[i] & c.mask) << c.body;
            EXPECT_EQ(before[i] & ~c.mask & 0xFF, record[i] & ~c.mask & 0xFF) << c.body;
        } else {
            EXPECT_EQ(before[i], record[i]) << c.body << " byte " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Members, PropertiesChangeTable,
    ::testing::Values(MemberCase{R"({"operationRate": {"rebuildPercentage": 30}})", 8, 0xFF, 30},
                      MemberCase{R"({"operationRate": {"patrolReadPercentage": 100}})", 9, 0xFF, 100},
                      MemberCase{R"({"operationRate": {"bgiPercentage": 0}})", 10, 0xFF, 0},
                      MemberCase{R"({"operationRate": {"ccPercentage": 45}})", 11, 0xFF, 45},
                      MemberCase{R"({"operationRate": {"reconPercentage": 7}})", 12, 0xFF, 7},
                      MemberCase{R"({"abortConsistencyCheckOnError": true})", 28, 0xFF, 1},
                      MemberCase{R"({"abortConsistencyCheckOnError": false})", 28, 0xFF, 0},
                      MemberCase{R"({"enableSSDAutoCopyBackOnSMARTError": true})", 32, 0x20, 0x20},
                      MemberCase{R"({"enableSSDAutoCopyBackOnSMARTError": false})", 32, 0x20, 0},
                      MemberCase{R"({"powerSaving": {"enableSpinDownUnconfigured": true}})", 32, 0x80, 0x80},
                      MemberCase{R"({"powerSaving": {"enableSpinDownUnconfigured": false}})", 32, 0x80, 0},
                      // inverted: spin-down of hot spares enabled clears the disable bit (bit 12)
                      MemberCase{R"({"powerSaving": {"enableSpinDownHS": true}})", 33, 0x10, 0},
                      MemberCase{R"({"powerSaving": {"enableSpinDownHS": false}})", 33, 0x10, 0x10},
                      MemberCase{R"({"SESAssociationTypeInMultiPathConfig": "PORT"})", 36, 0x04, 0x04},
                      MemberCase{R"({"SESAssociationTypeInMultiPathConfig": "LUN"})", 36, 0x04, 0}));

TEST(PropertiesChange, SpinDownTimeTakesBothBytes)
{
    Bytes record = patternRecord();
    ASSERT_EQ(
        PropertiesChange::Changed,
        applyPropertiesRequest(parsed(R"({"powerSaving": {"spinDownTimeInMin": 65535}})"), true, record));
    EXPECT_EQ(0xFF, record[38]);
    EXPECT_EQ(0xFF, record[39]);
    // Whole minutes only: a fraction is no time, never cut.
    const Bytes before = record;
    EXPECT_EQ(
        PropertiesChange::OutOfRange,
        applyPropertiesRequest(parsed(R"({"powerSaving": {"spinDownTimeInMin": 30.5}})"), true, record));
    EXPECT_EQ(before, record);
    ASSERT_EQ(PropertiesChange::Changed,
              applyPropertiesRequest(parsed(R"({"powerSaving": {"spinDownTimeInMin": 300}})"), true, record));
    EXPECT_EQ(0x2C, record[38]);
    EXPECT_EQ(0x01, record[39]);
}

// Rates are whole numbers of 0-100 and times 0-65535 once cut toward zero;
// nothing else wraps into the record.
TEST(PropertiesChange, ValuesOutOfRangeAreRefused)
{
    for (const char* body :
         {R"({"operationRate": {"rebuildPercentage": 256}})", R"({"operationRate": {"ccPercentage": 300}})",
          R"({"operationRate": {"bgiPercentage": -1}})", R"({"operationRate": {"reconPercentage": 101}})",
          R"({"operationRate": {"patrolReadPercentage": 1e300}})",
          R"({"operationRate": {"ccPercentage": -0.5}})", R"({"operationRate": {"rebuildPercentage": 30.9}})",
          R"({"powerSaving": {"spinDownTimeInMin": 65536}})",
          R"({"powerSaving": {"spinDownTimeInMin": -5}})"}) {
        Bytes record = patternRecord();
        EXPECT_EQ(PropertiesChange::OutOfRange, applyPropertiesRequest(parsed(body), true, record)) << body;
    }
}

TEST(PropertiesChange, RequestsThatNameNothingChangeNothing)
{
    struct Case {
        const char* body;
        bool sesSelectable;
    } cases[] = {
        {R"({})", true},
        {R"({"powerSaving": {}})", true},
        // An empty rate object names no rate: nothing is rewritten.
        {R"({"operationRate": {}})", true},
        {R"({"operationRate": {}, "powerSaving": {}})", true},
        {R"({"unknown": 1})", true},
        {R"({"SESAssociationTypeInMultiPathConfig": "PORT"})", false},
        {R"({"SESAssociationTypeInMultiPathConfig": "port"})", true},
        {R"({"SESAssociationTypeInMultiPathConfig": "BOTH"})", true},
    };
    for (const Case& c : cases) {
        Bytes record = patternRecord();
        EXPECT_EQ(PropertiesChange::NothingNamed,
                  applyPropertiesRequest(parsed(c.body), c.sesSelectable, record))
            << c.body;
        EXPECT_EQ(patternRecord(), record) << c.body;
    }
}

// A member of the wrong kind is refused by the kind check, before the
// change is asked; the change itself never throws on one (read as false,
// 0 or the empty text) and so never ends a request some other way.
TEST(PropertiesChange, MembersOfTheWrongKindAreRefusedBeforeTheChange)
{
    for (const char* body :
         {R"({"operationRate": 5})", R"({"operationRate": {"ccPercentage": "5"}})",
          R"({"abortConsistencyCheckOnError": 1})", R"({"SESAssociationTypeInMultiPathConfig": 1})",
          R"({"powerSaving": {"enableSpinDownHS": "yes"}})",
          R"({"powerSaving": {"spinDownTimeInMin": "5"}})"}) {
        EXPECT_FALSE(propertiesRequestKinds(parsed(body))) << body;
        Bytes record = patternRecord();
        EXPECT_NO_THROW(applyPropertiesRequest(parsed(body), true, record)) << body;
    }
    EXPECT_TRUE(
        propertiesRequestKinds(parsed(R"({"operationRate": {"ccPercentage": 5}, "powerSaving": {}})")));
}

// A member the change does not take (the document's "enableNCQ", a name
// written in another case) is never passed over beside those it takes.
TEST(PropertiesChange, OnlyTheMembersTheChangeTakesMayBeNamed)
{
    for (const char* body : {R"({"enableNCQ": false})", R"({"operationRate": {}, "enableNCQ": false})",
                             R"({"abortConsistencyCheckOnError": true, "OperationRate": {}})",
                             R"({"powerSaving": {}, "": 1})"}) {
        EXPECT_FALSE(namesOnlyTakenMembers(parsed(body))) << body;
    }
    EXPECT_TRUE(namesOnlyTakenMembers(parsed("{}")));
    EXPECT_TRUE(namesOnlyTakenMembers(
        parsed(R"({"operationRate": {"ccPercentage": 5}, "abortConsistencyCheckOnError": true,
                   "enableSSDAutoCopyBackOnSMARTError": false, "powerSaving": {},
                   "SESAssociationTypeInMultiPathConfig": "PORT"})")));
}

} // namespace
