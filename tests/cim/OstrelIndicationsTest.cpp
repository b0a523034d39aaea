// Alert indications: the event record filled field by field from an
// indication, the host it names, the gate that admits only the named and
// subscribed host as sender, and the listener's HTTP checks.
#include "cim/OstrelIndications.h"
#include "compat/cim/CimIndicationListener.h"

#include "controllerlib/RecordAccess.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

namespace {

using cim::CimInstance;
using cim::CimType;
using cim::CimValue;

// Builds a string value and then changes its type, so the text reaches the code under test exactly
// as written, for example a date kept as text but marked DateTime.
CimValue typed(CimType type, const std::string& text)
{
    CimValue value = CimValue::string(text);
    value.type = type;
    return value;
}

// Builds an alert with all properties that the record is filled from. Length of the description
// and number of argument bytes are left to the caller, so a test can exceed what the record holds.
CimInstance alert(const std::string& description, std::size_t argBytes)
{
    CimInstance indication;
    // The odd letter case is deliberate input: the class name must be recognised regardless of
    // case.
    indication.className = "quorin_alertINDICATION";
    CimValue args = CimValue::null(CimType::Uint8);
    // The value starts out null and scalar, so both flags have to change before the items below
    // count as an array.
    args.isNull = false;
    args.isArray = true;
    for (std::size_t i = 0; i < argBytes; ++i) {
        // Every value depends on its position, 1 for the first item and 120 for the last of 120,
        // so a shifted or reordered copy shows up.
        args.items.push_back(std::to_string((i + 1) % 256));
    }
    indication.properties = {{"NonPersistent", CimValue::boolean(true)},
                             {"CtrlId", CimValue::uint32(0x04000001)},
                             {"IndicationIdentifier", CimValue::string("10.0.0.7_ORVIK_xy4711tail")},
                             {"IndicationTime", typed(CimType::DateTime, "20000102000001.000000+060")},
                             {"EventID", CimValue::string("113 (0x71)")},
                             {"Locale", typed(CimType::Uint8, "2")},
                             {"ArgType", typed(CimType::Uint8, "5")},
                             {"ArgUnion", args},
                             {"Description", CimValue::string(description)},
                             {"IndicationFilterName", CimValue::string("10.0.0.7_ORVIK_10.0.0.1")}};
    return indication;
}

std::uint32_t u32(const ostrel::EventRecord& record, std::size_t at)
{
    return std::uint32_t(drovex::loadLE(record.data() + at, 4));
}

TEST(OstrelIndications, AnIndicationBecomesTheEventRecordFieldByField)
{
    // 200 characters and 120 argument bytes are both more than the record keeps, so one conversion
    // covers the normal fields and both cuts.
    const std::string longText(200, 'd');
    const CimInstance indication = alert(longText, 120);
    EXPECT_TRUE(ostrel::isAlertIndication(indication)) << "class name in any letter case";
    const ostrel::EventRecord record = ostrel::eventRecordOf(indication);
    EXPECT_EQ(1, record[2]);
    EXPECT_EQ(0x04000001u, u32(record, 4));
    EXPECT_EQ(4711u, u32(record, 12)) << "identifier digits from index 17";
    // One day and one second after the start of 2000 is 86401. The offset +060 is in minutes, so
    // 3600 seconds are taken off, which leaves 82801.
    EXPECT_EQ(86400u + 1 - 3600, u32(record, 16)) << "seconds from 2000-01-01 UTC, offset applied";
    // The leading decimal number of "113 (0x71)" is used and the rest of the text is ignored.
    EXPECT_EQ(113u, u32(record, 20));
    EXPECT_EQ(2, drovex::loadLE(record.data() + 24, 2));
    EXPECT_EQ(5, record[28]);
    EXPECT_EQ(0, record[27]) << "the class byte stays 0";
    // Offsets 44 to 139 hold the first 96 items. Items 97 to 120 must be dropped, because the
    // description begins at 140.
    for (std::size_t i = 0; i < 96; ++i) {
        ASSERT_EQ((i + 1) % 256, record[44 + i]) << i;
    }
    // Built as a C string, so it ends at the first zero byte: 127 characters are kept and the byte
    // at 140 + 127 = 267 must be the terminator.
    EXPECT_EQ(std::string(127, 'd'), std::string(reinterpret_cast<const char*>(record.data() + 140)));
    EXPECT_EQ("10.0.0.7", ostrel::originatingHost(indication));

    CimInstance bare;
    bare.className = "Quorin_AlertIndication";
    const ostrel::EventRecord empty = ostrel::eventRecordOf(bare);
    // A value-initialised record is all zeros, so this comparison covers every byte, including
    // those of fields not checked one by one above.
    EXPECT_EQ(ostrel::EventRecord{}, empty) << "missing properties leave zeros";
    EXPECT_EQ("", ostrel::originatingHost(bare));
    bare.className = "Quorin_OtherIndication";
    EXPECT_FALSE(ostrel::isAlertIndication(bare));
}

TEST(OstrelIndications, DateTimesAndIdentifiers)
{
    struct Case {
        const char* text;
        std::uint32_t seconds;
    };
    // An offset of -001 adds a minute, so 10 seconds become 70. The year 2000 had 366 days, which
    // gives the third value. A form with a colon in place of the sign, a text that is too short
    // and a time before 2000 all give 0.
    for (const Case& c :
         {Case{"20000101000000.000000+000", 0}, Case{"20000101000010.000000-001", 70},
          Case{"20010101000000.000000+000", 366 * 86400}, Case{"00000001000000.000000:000", 0},
          Case{"1999", 0}, Case{"19991231235959.000000+000", 0}}) {
        EXPECT_EQ(c.seconds, ostrel::secondsSince2000(c.text)) << c.text;
    }
}

TEST(OstrelIndications, GateAdmitsOnlyTheNamedSubscribedHostAsSender)
{
    // The gate starts with no hosts, so even a sender that names itself is refused until its
    // address is subscribed.
    ostrel::IndicationGate gate;
    EXPECT_FALSE(gate.admits("10.0.0.7", "10.0.0.7")) << "not subscribed";
    gate.subscribed("10.0.0.7");
    EXPECT_TRUE(gate.admits("10.0.0.7", "10.0.0.7"));
    EXPECT_FALSE(gate.admits("10.0.0.9", "10.0.0.7")) << "another sender naming the host";
    // Sender and named host agree here, but that address was never subscribed. Both conditions
    // have to hold.
    EXPECT_FALSE(gate.admits("10.0.0.9", "10.0.0.9"));
    // Two empty texts are equal, yet an indication that names no host must not pass.
    EXPECT_FALSE(gate.admits("", ""));
    gate.unsubscribed("10.0.0.7");
    EXPECT_FALSE(gate.admits("10.0.0.7", "10.0.0.7"));
}

// Follows libcurl's write callback contract: it may be called several times for one answer, so it
// appends, and it must return the full byte count or the transfer is aborted.
std::size_t collect(char* data, std::size_t size, std::size_t count, void* out)
{
    static_cast<std::string*>(out)->append(data, size * count);
    return size * count;
}

// POSTs `body` with `headers` to the listener; the HTTP status and the answer.
long post(unsigned port, const std::string& path, const std::vector<std::string>& headers,
          const std::string& body, std::string& answer)
{
    CURL* curl = curl_easy_init();
    curl_slist* list = nullptr;
    for (const std::string& header : headers) {
        // curl_slist_append copies the text and returns the head of the list, so the result has to
        // be stored on every pass.
        list = curl_slist_append(list, header.c_str());
    }
    const std::string url = "http://127.0.0.1:" + std::to_string(port) + path;
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    // libcurl keeps the pointer and does not copy the body, so it must stay alive until the
    // transfer is done. The size on the next line lets it be sent without measuring it as a C
    // string.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(body.size()));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    // Stays 0 when the transfer itself fails, which matches none of the expected HTTP statuses.
    long status = 0;
    if (curl_easy_perform(curl) == CURLE_OK) {
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    }
    // The list is still in use during the transfer, so it is freed only after that.
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return status;
}

// A complete export request with one alert instance. Its EventID of 42 is the value looked for at
// the end of the listener test.
const char* const EXPORT =
    "<?xml version=\"1.0\"?><CIM CIMVERSION=\"2.0\" DTDVERSION=\"2.0\"><MESSAGE ID=\"9\" "
    "PROTOCOLVERSION=\"1.0\"><SIMPLEEXPREQ><EXPMETHODCALL NAME=\"ExportIndication\">"
    "<EXPPARAMVALUE NAME=\"NewIndication\"><INSTANCE CLASSNAME=\"Quorin_AlertIndication\">"
    "<PROPERTY NAME=\"EventID\" TYPE=\"string\"><VALUE>42</VALUE></PROPERTY>"
    "</INSTANCE></EXPPARAMVALUE></EXPMETHODCALL></SIMPLEEXPREQ></MESSAGE></CIM>";

TEST(CimIndicationListener, AcceptsOnlyWellFormedExportRequests)
{
    std::mutex mutex;
    std::vector<std::pair<std::string, CimInstance>> received;
    // Port 0 lets the system choose a free port; requests use listener.port() to find it.
    cim::CimIndicationListener listener("127.0.0.1", 0,
                                        [&](const std::string& peer, const CimInstance& instance) {
                                            // Delivery may happen on another thread than the
                                            // test's, so the list is changed under the lock.
                                            std::lock_guard<std::mutex> lock(mutex);
                                            received.emplace_back(peer, instance);
                                        });
    std::string problem;
    ASSERT_TRUE(listener.start(problem)) << problem;
    const std::vector<std::string> exportHeaders = {
        "CIMExport: MethodRequest", "CIMExportMethod: ExportIndication", "Content-Type: application/xml"};
    struct Case {
        const char* what;
        std::string path;
        std::vector<std::string> headers;
        std::string body;
        long status;
    };
    // Each case changes one thing about a request that would be accepted. For the other export
    // method the first "ExportIndication" in the body, the NAME of the method call, is replaced
    // while the headers stay valid. The last body is one byte over the limit.
    const std::vector<Case> refused = {
        {"another path", "/other", exportHeaders, EXPORT, 404},
        {"no export headers", "/test", {"Content-Type: application/xml"}, EXPORT, 400},
        {"not XML", "/test", exportHeaders, "<CIM", 400},
        {"another export method", "/test", exportHeaders,
         std::string(EXPORT).replace(std::string(EXPORT).find("ExportIndication"), 16, "ExportSomething"),
         400},
        {"too large", "/test", exportHeaders,
         std::string(cim::CimIndicationListener::MAX_BODY_BYTES + 1, ' '), 413},
    };
    for (const Case& c : refused) {
        std::string answer;
        EXPECT_EQ(c.status, post(listener.port(), c.path, c.headers, c.body, answer)) << c.what;
    }
    std::string answer;
    ASSERT_EQ(200, post(listener.port(), "/test", exportHeaders, EXPORT, answer));
    EXPECT_NE(std::string::npos, answer.find("<EXPMETHODRESPONSE NAME=\"ExportIndication\"/>"));
    // From here on received is read without the lock, so the listener has to be stopped first.
    listener.stop();
    // One entry for six requests: the five refused ones left nothing behind. It is asserted
    // because the lines below read the first entry.
    ASSERT_EQ(1u, received.size()) << "refused requests never reach the consumer";
    EXPECT_EQ("127.0.0.1", received[0].first);
    EXPECT_EQ("42", received[0].second.find("EventID")->value.text);
}

} // namespace
