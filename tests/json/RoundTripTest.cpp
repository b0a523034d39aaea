// Text written by the writer reads back as the same document.

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>

namespace {

using namespace json;

// Writes the object into a string stream, then parses a fresh Object out of that same stream, so
// the tests below compare documents by Object's equality rather than by their text.
Object roundTrip(const Object& object)
{
    std::stringstream text;
    Writer::Write(object, text);
    Object back;
    Reader::Read(back, text);
    return back;
}

// The tests here hand the writer whole objects, so a lone value is put under the one member "v".
Object documentWith(const UnknownElement& value)
{
    Object object;
    object["v"] = value;
    return object;
}

TEST(RoundTripTest, ValuesComeBackEqual)
{
    // The literal ends in a NUL of its own besides the one the compiler adds. Taking sizeof minus
    // 1 below keeps the first and drops the second; a plain conversion from char pointer would
    // stop before both.
    const char controls[] = "all control bytes \x01\x02\x03\x04\x05\x06\x07\b\t\n\x0B\f\r\x0E\x1F and \0";
    const UnknownElement values[] = {
        Null(),
        Boolean(true),
        Boolean(false),
        String(""),
        String("text with \"quotes\", \\ and /"),
        String(std::string(controls, sizeof controls - 1)),
        String("\xC3\xA9\xE2\x80\x99\xF0\x9F\x98\x80"),
        String("\x92 raw high byte"),
        Number(0),
        Number(-0.5),
        Number(0.1),
        Number(1.0 / 3.0),
        Number(6.02214076e23),
        Number(-1.7976931348623157e308),
        Number(std::numeric_limits<double>::denorm_min()),
        Number(123456789012345678.0),
        Object(),
        Array(),
    };
    for (const UnknownElement& value : values) {
        const Object document = documentWith(value);
        EXPECT_EQ(roundTrip(document), document);
    }
}

TEST(RoundTripTest, NestedDocument)
{
    Object document;
    document["status"][0]["code"] = Number(0);
    document["status"][0]["description"] = String("success");
    document["controllers"][0]["id"] = Number(0);
    // Only index 3 is assigned, so whatever stands at 0 to 2 has to survive the trip too.
    document["controllers"][0]["drives"][3] = String("slot 3");
    document["controllers"][1] = Object();
    document["empty"] = Array();
    EXPECT_EQ(roundTrip(document), document);
}

TEST(RoundTripTest, UInt64ComesBackAsNumber)
{
    // The text is a bare 5, which carries no trace of the unsigned kind, so the expected value is
    // a Number.
    const Object back = roundTrip(documentWith(UInt64(5)));
    EXPECT_EQ(back, documentWith(Number(5)));
}

TEST(RoundTripTest, NotANumberComesBackAsNull)
{
    // The writer puts null for a NaN, so the kind changes on the way back.
    const Object back = roundTrip(documentWith(Number(std::nan(""))));
    EXPECT_EQ(back, documentWith(Null()));
}

} // namespace
