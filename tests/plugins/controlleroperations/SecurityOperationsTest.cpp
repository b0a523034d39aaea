// The drive-security descriptor and key actions in-process: what each
// controller state and session level allows, the key modes offered, the
// bounds of the key texts, and the records the key actions send.
#include "plugins/controlleroperations/OperationsFixture.h"

#include "controllerlib/records/CtrlInfo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace opstest;

// Byte offset of a four-byte word; the support bits used here lie in its last byte, so
// controller() writes at OPS + 3. Bit 26 is 3 * 8 + 2, hence bit 2 there, and bit 29 is 3 * 8 + 5,
// hence bit 5.
constexpr std::size_t OPS = drovex::ctrlinfo::kAdapterOperationsSupportSecurity.offset;
constexpr std::uint8_t SECURITY_BIT = 1 << 2; // bit 26 of the word: bit 2 of its fourth byte
constexpr std::uint8_t EKM_BIT = 1 << 5;      // bit 29
constexpr std::size_t STATUS = drovex::ctrlinfo::kStatusLockKeyAssigned.offset;
constexpr std::size_t HW_PRESENT = drovex::ctrlinfo::kHwPresentTpm.offset;

// Sets the controller's state through the fixture's shared opsState() and control bytes, then
// reads the SECURITY descriptor through the REST path. State persists within a test, so a test
// that loops over cases must itself put back whatever an earlier case changed.
class SecurityOperationsTest : public OperationsFixture {
protected:
    void SetUp() override
    {
        // Must run before the two texts are written, so that they are laid over whatever state the
        // base leaves and not the other way round.
        OperationsFixture::SetUp();
        setText(opsState().keyIdRecord, "key-id-0");
        setText(opsState().suggestedKey, "suggested");
    }
    // Zeroes the whole record before copying, so a shorter text ends in zero bytes and nothing of
    // the previous text is left behind. The copy has no bound of its own: the text must not be
    // longer than the record.
    static void setText(std::vector<std::uint8_t>& record, const std::string& text)
    {
        std::fill(record.begin(), record.end(), 0);
        std::copy(text.begin(), text.end(), record.begin());
    }
    // Overwrites both bytes whole, so every bit not asked for is cleared. Further bits of the
    // support byte must therefore come in through `more`; a second write to the same byte would
    // wipe the first. With security and EKM_BIT the byte becomes 4 | 32 = 36.
    static void controller(bool security, bool keyAssigned, std::uint8_t more = 0)
    {
        setCtrlInfo(OPS + 3, static_cast<std::uint8_t>((security ? SECURITY_BIT : 0) | more));
        // The value 2 is bit 1 of the status byte; writing 0 takes the key away again for the next
        // case.
        setCtrlInfo(STATUS, keyAssigned ? 2 : 0);
    }
    // Reads the descriptor with either session level. The status check is an EXPECT because an
    // ASSERT cannot be used in a function that returns a value, so after a wrong status the body
    // is still read.
    json::Object descriptor(bool fullAccess)
    {
        const std::string uri = path("0", "0", "SECURITY");
        Answer a = fullAccess ? call(RestApi::GET, uri) : runReadOnly(RestApi::GET, uri);
        EXPECT_EQ(200, a.status);
        return a.body["value"];
    }
};

TEST_F(SecurityOperationsTest, ActionsAllowedPerStateAndSessionLevel)
{
    // One controller state with its expected answer. The order of `allowed` is the order of the
    // descriptor's properties, so moving an action in the answer fails the comparison even when
    // each flag is right.
    struct Case {
        bool security, keyAssigned, lockedDrive, secureableDrive, fullAccess;
        std::vector<bool> allowed; // ENABLE, DISABLE, CHANGE, UNLOCK, SECURE-JBOD
        const char* keyIdRead;     // the key-id read made, null: none
    } cases[] = {
        {false, false, false, false, true, {false, false, false, false, false}, nullptr},
        {true, false, false, false, true, {true, false, false, false, false}, "getKeyIDForDevice:1:65535"},
        {true, true, false, false, true, {false, true, true, false, false}, "getKeyIDForDevice:0:65535"},
        // A key without security support allows none of the key actions.
        {false, true, false, false, true, {false, false, false, false, false}, nullptr},
        {false, false, true, false, true, {false, false, false, true, false}, nullptr},
        {false, false, false, true, true, {false, false, false, false, true}, nullptr},
        // A read-only session never gets SECURE-JBOD.
        {false, false, false, true, false, {false, false, false, false, false}, nullptr},
        {true, false, true, true, false, {true, false, false, true, false}, "getKeyIDForDevice:1:65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.security << c.keyAssigned << c.lockedDrive << c.secureableDrive << c.fullAccess);
        controller(c.security, c.keyAssigned);
        // Rebuilt in each case so no flag carries over. The lock goes on drive 8 and the
        // secureable bit on drive 9, which ties UNLOCK and SECURE-JBOD to separate drives.
        opsState().drives = {Drive{8}, Drive{9}};
        opsState().drives[0].locked = c.lockedDrive;
        opsState().drives[1].secureable = c.secureableDrive;
        // Without this, a key-id read logged by an earlier case could be taken for one made by
        // this case.
        opsState().log.clear();
        json::Object value = descriptor(c.fullAccess);
        EXPECT_EQ(c.allowed, bools(value["properties"], "isAllowed"));
        // Comparing with a vector of five also pins the number of actions, and none of them asks
        // for a reboot.
        EXPECT_EQ(std::vector<bool>(5, false), bools(value["properties"], "isRebootRequired"));
        const bool any = std::find(c.allowed.begin(), c.allowed.end(), true) != c.allowed.end();
        // "parameters" must be there exactly when at least one action is allowed. This is an
        // ASSERT because the checks further down index into that member.
        ASSERT_EQ(any, hasMember(value, "parameters"));
        // The null test comes first so that a null pointer is never compared with the logged
        // strings. The expected texts differ by state: the first argument is 1 while no key is
        // assigned and 0 once there is one.
        const bool keyRead = c.keyIdRead != nullptr && std::find(opsState().log.begin(), opsState().log.end(),
                                                                 c.keyIdRead) != opsState().log.end();
        EXPECT_EQ(c.keyIdRead != nullptr, keyRead);
        if (!any) {
            continue;
        }
        const json::Object& parameters = value["parameters"];
        // The id appears in read-only sessions too: the last case expects "securityKeyId" but no
        // "securityKey".
        EXPECT_EQ(c.keyIdRead != nullptr, hasMember(parameters, "securityKeyId"));
        // The suggested key only for a session with full access.
        EXPECT_EQ(c.keyIdRead != nullptr && c.fullAccess, hasMember(parameters, "securityKey"));
        // Index 4 is SECURE-JBOD; the list of drives is offered only together with that action.
        EXPECT_EQ(c.allowed[4], hasMember(parameters, "physicalDevices"));
    }
}

TEST_F(SecurityOperationsTest, DrivesThatMaySecureAreDisksWithTheirBit)
{
    // Without security support or a key, SECURE-JBOD is the only action that can bring
    // "parameters" into the answer here.
    controller(false, false);
    // Each drive stands for one outcome: 8 is a disk with the bit, 9 has the bit but is no disk,
    // and 10 is a disk without the bit. Only 8 may be listed.
    opsState().drives = {Drive{8}, Drive{9}, Drive{10}};
    opsState().drives[0].secureable = true;
    opsState().drives[1].secureable = true;
    opsState().drives[1].scsiType = 13; // enclosure services: not read
    json::Object value = descriptor(true);
    const json::Array& uris = value["parameters"]["physicalDevices"];
    // An ASSERT, since the next check reads the first element of the array.
    ASSERT_EQ(1u, uris.Size());
    EXPECT_EQ("/api/servers/0/controllers/0/physicalDevices/8",
              uris[std::size_t{0}].CastTo<json::String>().Value());
    // Drive 9 is read once, for the count of locked drives only.
    EXPECT_EQ(1, std::count(opsState().log.begin(), opsState().log.end(), "getPhysicalDeviceInfo:9"));
    // Drive 8 is read twice: once for the count of locked drives and once to see whether it may be
    // secured.
    EXPECT_EQ(2, std::count(opsState().log.begin(), opsState().log.end(), "getPhysicalDeviceInfo:8"));
    // Has to be back at zero after the successful request, and again below after the failed one,
    // so the error path must give its list back as well.
    EXPECT_EQ(0, opsState().listsHeld);
    // A drive that cannot be read fails the descriptor.
    opsState().failures = {{"getPhysicalDeviceInfo:10", 12}};
    // The failure is keyed by command and device id, so drives 8 and 9 still read well. One
    // unreadable drive turns the whole answer into a 500 instead of a shorter list.
    EXPECT_EQ(500, call(RestApi::GET, path("0", "0", "SECURITY")).status);
    EXPECT_EQ(0, opsState().listsHeld);
}

TEST_F(SecurityOperationsTest, KeyModesOffered)
{
    // LKM follows the security bit alone. EKM needs its own support bit, a BIOS read that succeeds
    // and a fitting BIOS byte: 1 and 16 give it, 2 does not. It does not need the security bit, as
    // the fourth case shows.
    struct Case {
        bool security, tpm, ekm;
        std::uint8_t biosByte;
        bool biosFails;
        std::vector<std::string> modes;
    } cases[] = {
        {true, false, false, 0, false, {"LKM"}},
        {true, true, false, 0, false, {"LKM", "TPM"}},
        {true, true, true, 1, false, {"LKM", "TPM", "EKM"}},
        {false, false, true, 16, false, {"EKM"}},
        {true, false, true, 2, false, {"LKM"}},
        {true, false, true, 16, true, {"LKM"}},
        {true, false, false, 16, false, {"LKM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.security << c.tpm << c.ekm << int(c.biosByte) << c.biosFails);
        // The EKM bit shares a byte with the security bit, so it has to go through the same call.
        controller(c.security, false, c.ekm ? EKM_BIT : 0);
        setCtrlInfo(HW_PRESENT, c.tpm ? 1 << 6 : 0);
        opsState().biosData[9] = c.biosByte;
        // Cleared in every pass, because the case after the failing BIOS read needs that read to
        // work again.
        opsState().failures.clear();
        if (c.biosFails) {
            opsState().failures = {{"getControllerBIOSData", 12}};
        }
        // The fourth case has no security support, so ENABLE is not allowed there and a locked
        // drive must supply the reason for "parameters".
        opsState().drives = {Drive{8}};
        opsState().drives[0].locked = true; // UNLOCK allowed, so "parameters" is there
        json::Object value = descriptor(true);
        // Stays empty when "allowedMode" is absent, so a missing member compares as no modes at
        // all. The comparison also fixes the order LKM, TPM, EKM.
        std::vector<std::string> modes;
        if (hasMember(value["parameters"], "allowedMode")) {
            const json::Array& array = value["parameters"]["allowedMode"];
            for (std::size_t i = 0; i < array.Size(); ++i) {
                modes.push_back(array[i].CastTo<json::String>().Value());
            }
        }
        EXPECT_EQ(c.modes, modes);
    }
}

TEST_F(SecurityOperationsTest, KeyTextsStayWithinTheirRecords)
{
    controller(true, false);
    // Both records are filled to the last byte with no terminating zero, so the reader has to stop
    // at the record's width. The id comes back with all 256 characters; of the suggested key's 32
    // bytes only 31 are taken as text.
    opsState().keyIdRecord.assign(256, 'i');
    opsState().suggestedKey.assign(32, 'k');
    json::Object value = descriptor(true);
    EXPECT_EQ(std::string(256, 'i'), value["parameters"]["securityKeyId"].CastTo<json::String>().Value());
    EXPECT_EQ(std::string(31, 'k'), value["parameters"]["securityKey"].CastTo<json::String>().Value());
    // A failed suggested-key read fails the descriptor.
    opsState().failures = {{"getControllerSuggestedScurityKey", 12}};
    // The key id can still be read here; losing the suggested key alone is enough for a 500.
    EXPECT_EQ(500, call(RestApi::GET, path("0", "0", "SECURITY")).status);
}

// Builds the record a create should send: key at byte 0, pass phrase at 36, key id at 108, zeros
// elsewhere. The id's 256 bytes end exactly at the record's 364, and a full 33-byte key leaves
// bytes 33 to 35 zero.
std::vector<std::uint8_t> expectedCreate(const std::string& key, const std::string& passPhrase,
                                         const std::string& keyId)
{
    std::vector<std::uint8_t> record(364, 0);
    std::copy_n(key.begin(), std::min<std::size_t>(key.size(), 33), record.begin());
    std::copy_n(passPhrase.begin(), std::min<std::size_t>(passPhrase.size(), 33), record.begin() + 36);
    std::copy_n(keyId.begin(), std::min<std::size_t>(keyId.size(), 256), record.begin() + 108);
    return record;
}

// Expected verification record of `size` bytes, zero after the text. The three-way minimum keeps
// the copy inside the smaller record: 32 characters into 32 bytes give min(32, 33, 32) = 32 and
// leave no room for an end, while "old" in 104 bytes is followed by 101 zeros.
std::vector<std::uint8_t> expectedVerification(const std::string& text, std::size_t size)
{
    std::vector<std::uint8_t> record(size, 0);
    std::copy_n(text.begin(), std::min<std::size_t>({text.size(), 33, size}), record.begin());
    return record;
}

TEST_F(SecurityOperationsTest, KeyActionsSendTheirRecordsAndModes)
{
    // Texts that fill their fields whole: the key's 33 bytes, the id's 255
    // (the most its descriptor reads back).
    const std::string longKey(33, 'K');
    const std::string longId(255, 'I');
    const std::string verification32(32, 'v');
    // `sent` lists the changing commands in order. A keyMode of -1 and an empty `create` mean that
    // no create record may have been sent. LKM goes out as 0 with ENABLE but as 4 with CHANGE; TPM
    // and EKM are 10 and 16 with either action.
    struct Case {
        std::string body;
        std::vector<std::string> sent;
        int keyMode;
        std::vector<std::uint8_t> create;
    } cases[] = {
        {R"({"action": "ENABLE", "parameters": {"mode": "LKM"}})",
         {"createKeyController"},
         0,
         expectedCreate("", "", "")},
        {R"({"action": "ENABLE", "parameters": {"mode": "TPM", "securityKey": "k1", "passPhrase": "p1",
             "securityKeyId": "id1"}})",
         {"createKeyController"},
         10,
         expectedCreate("k1", "p1", "id1")},
        {R"({"action": "ENABLE", "parameters": {"mode": "EKM", "securityKey": ")" + longKey +
             R"(", "securityKeyId": ")" + longId + R"("}})",
         {"createKeyController"},
         16,
         expectedCreate(longKey, "", longId)},
        // CHANGE without a key sends the verification as the key.
        {R"({"action": "CHANGE", "parameters": {"mode": "LKM", "verification": "old"}})",
         {"createKeyController", "changeKeyController"},
         4,
         expectedCreate("old", "", "")},
        {R"({"action": "CHANGE", "parameters": {"mode": "TPM", "verification": "old", "securityKey": ""}})",
         {"createKeyController", "changeKeyController"},
         10,
         expectedCreate("old", "", "")},
        {R"({"action": "CHANGE", "parameters": {"mode": "EKM", "verification": "old", "securityKey": "new"}})",
         {"createKeyController", "changeKeyController"},
         16,
         expectedCreate("new", "", "")},
        {R"({"action": "DISABLE"})", {"deleteKeyController"}, -1, {}},
        {R"({"action": "UNLOCK", "parameters": {"verification": ")" + verification32 + R"("}})",
         {"authenticateKeyController"},
         -1,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // Reset to values that no create leaves behind; otherwise DISABLE and UNLOCK would be
        // judged by the record of the case before them.
        opsState().keyMode = -1;
        opsState().createRecord.clear();
        Answer a = call(RestApi::POST, path("0", "0", "SECURITY"), c.body);
        EXPECT_EQ(200, a.status);
        EXPECT_FALSE(hasMember(a.body, "value"));
        // The whole list is compared, so for CHANGE the create must come before the change.
        EXPECT_EQ(c.sent, changes());
        EXPECT_EQ(c.keyMode, opsState().keyMode);
        EXPECT_EQ(c.create, opsState().createRecord);
    }
    // These two records are not reset in the loop and are checked after it. All three CHANGE cases
    // send the same verification, so it does not matter which one wrote the record last.
    EXPECT_EQ(expectedVerification("old", 104), opsState().changeRecord);
    // 32 characters of verification and no end.
    EXPECT_EQ(expectedVerification(verification32, 32), opsState().authenticateRecord);

    // A failed create sends no change.
    opsState().failures = {{"createKeyController", 12}};
    Answer a = call(RestApi::POST, path("0", "0", "SECURITY"),
                    R"({"action": "CHANGE", "parameters": {"mode": "LKM", "verification": "old"}})");
    EXPECT_EQ(500, a.status);
    // The failing create is itself in the list, which shows that it was attempted and that the
    // action stopped there.
    EXPECT_EQ((std::vector<std::string>{"createKeyController"}), changes());
}

TEST_F(SecurityOperationsTest, MalformedKeyActionsAreRefusedBeforeAnyCommand)
{
    // The bodies cover a missing, unknown, wrongly cased or non-string action, absent or
    // non-object parameters, a bad mode, texts of another type and a missing verification. A null
    // pass phrase is refused although leaving it out is allowed, so null does not count as absent.
    for (const char* body : {
             R"({})",
             R"({"action": "SECURE-JBOD"})",
             R"({"action": "enable", "parameters": {"mode": "LKM"}})",
             R"({"action": 1})",
             R"({"action": "ENABLE"})",
             R"({"action": "ENABLE", "parameters": "LKM"})",
             R"({"action": "ENABLE", "parameters": {}})",
             R"({"action": "ENABLE", "parameters": {"mode": "lkm"}})",
             R"({"action": "ENABLE", "parameters": {"mode": 0}})",
             R"({"action": "ENABLE", "parameters": {"mode": "LKM", "securityKey": 12}})",
             R"({"action": "ENABLE", "parameters": {"mode": "LKM", "passPhrase": null}})",
             R"({"action": "CHANGE", "parameters": {"mode": "LKM"}})",
             R"({"action": "CHANGE", "parameters": {"verification": "old"}})",
             R"({"action": "UNLOCK", "parameters": {}})",
             R"({"action": "UNLOCK", "parameters": {"verification": ["x"]}})",
             R"({"action": "UNLOCK"})",
         }) {
        Answer a = call(RestApi::POST, path("0", "0", "SECURITY"), body);
        EXPECT_EQ(400, a.status) << body;
        EXPECT_EQ(5002u, code(a.body)) << body;
        // An empty list proves that the body is checked in full before the first changing command
        // goes out.
        EXPECT_TRUE(changes().empty()) << body;
    }
}

// A key, pass phrase or key id longer than its field is refused whole,
// never sent cut to the field's width: the controller would hold another
// key than the one typed.
TEST_F(SecurityOperationsTest, TextsBeyondTheirFieldsAreRefused)
{
    // Mostly one byte over the limit: 34 for the 33-byte texts and 256 for an id of at most 255.
    // UNLOCK already refuses 33 where CHANGE refuses 34, because its record holds only 32 bytes.
    const struct {
        const char* action;
        const char* member;
        std::size_t bytes;
    } cases[] = {{"ENABLE", "securityKey", 34},    {"ENABLE", "passPhrase", 34},
                 {"ENABLE", "securityKeyId", 256}, {"ENABLE", "securityKeyId", 269},
                 {"CHANGE", "verification", 34},   {"UNLOCK", "verification", 33}};
    for (const auto& c : cases) {
        const std::string text(c.bytes, 'x');
        // The mode is valid and the long text is the member under test, so the length is what the
        // refusal has to name.
        const std::string body = std::string(R"({"action": ")") + c.action +
                                 R"(", "parameters": {"mode": "LKM", ")" + c.member + R"(": ")" + text +
                                 R"("}})";
        SCOPED_TRACE(body);
        Answer a = call(RestApi::POST, path("0", "0", "SECURITY"), body);
        EXPECT_EQ(400, a.status);
        EXPECT_EQ(5002u, code(a.body));
        EXPECT_TRUE(changes().empty());
        // The answer names the length, never the key material itself.
        const json::String* reason =
            json::find<json::String>(a.body, "status", std::size_t{1}, "description");
        // Stops here when the description is missing, since the checks below dereference the
        // pointer.
        ASSERT_NE(nullptr, reason);
        EXPECT_NE(std::string::npos, reason->Value().find("a text of " + std::to_string(c.bytes) + " bytes"))
            << reason->Value();
        EXPECT_EQ(std::string::npos, reason->Value().find(text)) << reason->Value();
    }
}

} // namespace
