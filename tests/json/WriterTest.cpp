// The writer's exact layout, string escapes and number formats.

#include "json/Writer.h"
#include "json/Elements.h"

#include "CommaLocale.h"

#include "WrittenText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace json;

using jsontest::writtenText;

// The text of {"v": <element>}.
std::string writeValue(const UnknownElement& element)
{
    Object object;
    object["v"] = element;
    const std::string text = writtenText(object);
    const std::string prefix = "{\n\t\"v\" : ";
    const std::string suffix = "\n}";
    EXPECT_EQ(text.compare(0, prefix.size(), prefix), 0) << text;
    return text.substr(prefix.size(), text.size() - prefix.size() - suffix.size());
}

// The code point of the UTF-8 character at `at` when it is one the writer
// escapes (C1 controls, U+2028 to U+202E, U+2066 to U+2069), with its length.
unsigned int escapedCharacter(const std::string& value, std::size_t at, std::size_t& length)
{
    const auto byte = [&](std::size_t i) {
        return at + i < value.size() ? static_cast<unsigned char>(value[at + i]) : 0u;
    };
    if (byte(0) == 0xC2 && byte(1) >= 0x80 && byte(1) <= 0x9F) {
        length = 2;
        return byte(1);
    }
    if (byte(0) == 0xE2 && byte(1) == 0x80 && byte(2) >= 0xA8 && byte(2) <= 0xAE) {
        length = 3;
        return 0x2028 + byte(2) - 0xA8;
    }
    if (byte(0) == 0xE2 && byte(1) == 0x81 && byte(2) >= 0xA6 && byte(2) <= 0xA9) {
        length = 3;
        return 0x2066 + byte(2) - 0xA6;
    }
    return 0;
}

// The quoted text as a byte-by-byte escape writes it.
std::string escapedByteByByte(const std::string& value)
{
    std::string text = "\"";
    for (std::size_t at = 0; at < value.size(); ++at) {
        const char c = value[at];
        const unsigned char byte = static_cast<unsigned char>(c);
        std::size_t length = 0;
        if (const unsigned int code = escapedCharacter(value, at, length)) {
            char escape[16];
            std::snprintf(escape, sizeof escape, "\\u%04X", code);
            text += escape;
            at += length - 1;
            continue;
        }
        static const char* const named[] = {"\\b", "\\t", "\\n", nullptr, "\\f", "\\r"};
        if (c == '"' || c == '\\') {
            text += '\\';
            text += c;
        } else if (byte >= 8 && byte <= 13 && named[byte - 8] != nullptr) {
            text += named[byte - 8];
        } else if (byte < 32) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", byte);
            text += escape;
        } else {
            text += c;
        }
    }
    return text + "\"";
}

TEST(WriterTest, Layout)
{
    Object empty;
    EXPECT_EQ(writtenText(empty), "{}");

    Object emptyList;
    emptyList["list"] = Array();
    EXPECT_EQ(writtenText(emptyList), "{\n\t\"list\" : []\n}");

    Object document;
    document["name"] = String("a");
    document["list"][0] = Number(1);
    document["list"][1]["x"] = Boolean(true);
    document["list"][2] = Object();
    document["none"] = Null();
    EXPECT_EQ(writtenText(document), "{\n"
                                     "\t\"name\" : \"a\",\n"
                                     "\t\"list\" : [\n"
                                     "\t\t1,\n"
                                     "\t\t{\n"
                                     "\t\t\t\"x\" : true\n"
                                     "\t\t},\n"
                                     "\t\t{}\n"
                                     "\t],\n"
                                     "\t\"none\" : null\n"
                                     "}");
}

TEST(WriterTest, Numbers)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        UnknownElement value;
        const char* text;
    };
    const Case cases[] = {
        {Number(3), "3"},
        {Number(200), "200"},
        {Number(0.5), "0.5"},
        {Number(-0.25), "-0.25"},
        {Number(0.1), "0.10000000000000000555"},
        {Number(1e21), "1e+21"},
        {Number(1e19), "10000000000000000000"},
        {Number(-0.0), "-0"},
        {Number(-7), "-7"},
        {Number(9007199254740991.0), "9007199254740991"},
        {Number(9007199254740992.0), "9007199254740992"},
        {Number(-9007199254740994.0), "-9007199254740994"},
        {Number(123456789012345678901.0), "1.2345678901234568397e+20"},
        {Number(0.0001), "0.00010000000000000000479"},
        {Number(0.00001), "1.0000000000000000818e-05"},
        {Number(std::nan("")), "null"},
        {Number(inf), "null"},
        {Number(-inf), "null"},
        {UInt64(18446744073709551615ULL), "18446744073709551615"},
        {UInt64(0), "0"},
        {Boolean(false), "false"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeValue(c.value), c.text);
    }
}

// Every double, as printf's %.20g writes it in the C locale, and the same
// text whether the writer fills a string or a stream.
TEST(WriterTest, NumbersMatchPrintfAcrossTheRange)
{
    std::mt19937_64 random(15);
    Object document;
    std::string expected = "{\n\t\"list\" : [\n";
    std::size_t index = 0;
    for (int i = 0; i < 2000; ++i) {
        double value;
        const std::uint64_t bits = random();
        std::memcpy(&value, &bits, sizeof(value));
        if (!std::isfinite(value)) {
            continue;
        }
        if (i % 4 == 0) {
            // Values of everyday size: sizes, temperatures, percentages.
            value = static_cast<double>(random() % 100000000) / static_cast<double>(1 + random() % 1000);
        } else if (i % 4 == 2) {
            // Whole numbers of every size, of either sign.
            value = std::ldexp(static_cast<double>(random() >> 11), static_cast<int>(random() % 80) - 60);
            value = (i % 8 == 2 ? -1 : 1) * std::trunc(value);
        }
        char text[64];
        std::snprintf(text, sizeof(text), "%.20g", value);
        EXPECT_EQ(writeValue(Number(value)), text);
        document["list"][index] = Number(value);
        expected += std::string(index == 0 ? "" : ",\n") + "\t\t" + text;
        ++index;
    }
    expected += "\n\t]\n}";
    std::string appended = "head:";
    Writer::Write(document, appended);
    EXPECT_EQ(appended, "head:" + expected);
    EXPECT_EQ(writtenText(document), expected);
}

TEST(WriterTest, StringEscapes)
{
    struct Case {
        std::string value;
        const char* text;
    };
    const Case cases[] = {
        {"plain", "\"plain\""},
        {"\"q\" \\", "\"\\\"q\\\" \\\\\""},
        {"\b\t\n\f\r", "\"\\b\\t\\n\\f\\r\""},
        {"\x01\x0B\x1F", "\"\\u0001\\u000B\\u001F\""},
        {std::string("a\0b", 3), "\"a\\u0000b\""},
        {"/ \x7F \xC3\xA9 \xE2\x80\x99", "\"/ \x7F \xC3\xA9 \xE2\x80\x99\""},
        // What a reader may take for a line end, a terminal command or a
        // turn of direction; their neighbours, a lone byte of one and a cut
        // one stand as they are.
        {"a\xC2\x85"
         "b\xC2\x9B"
         "c\xC2\x80\xC2\x9F",
         "\"a\\u0085b\\u009Bc\\u0080\\u009F\""},
        {"\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAE\xE2\x81\xA6\xE2\x81\xA9",
         "\"\\u2028\\u2029\\u202E\\u2066\\u2069\""},
        {"\xC2\xA0\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA \x85 \xC2",
         "\"\xC2\xA0\xE2\x80\xA7\xE2\x80\xAF\xE2\x81\xA5\xE2\x81\xAA \x85 \xC2\""},
        {"", "\"\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(writeValue(String(c.value)), c.text);
    }

    Object named;
    named["a\nb"] = Null();
    EXPECT_EQ(writtenText(named), "{\n\t\"a\\nb\" : null\n}");
}

// Every byte value at every place of a text longer than a machine word, amid
// bytes next to the escaped ones (space, 0x7F, 0x80, 0xFF), and of texts of
// the lengths around the writer's words and blocks, is written as a
// byte-by-byte escape would.
TEST(WriterTest, EveryByteAtEveryPlaceIsEscapedAlike)
{
    const std::string backgrounds[] = {std::string(19, ' '), std::string(19, '\x7F'), std::string(19, '\x80'),
                                       std::string(19, '\xFF'),
                                       "\x80 \x9F!\xA0#\xDC]\x81 \x80 \x9F!\xA0#\xDC]\x81"};
    for (const std::string& background : backgrounds) {
        for (int byte = 0; byte < 256; ++byte) {
            for (std::size_t at = 0; at < background.size(); ++at) {
                std::string value = background;
                value[at] = static_cast<char>(byte);
                ASSERT_EQ(writeValue(String(value)), escapedByteByByte(value))
                    << "byte " << byte << " at " << at;
            }
        }
    }
    // Texts shorter and longer than the writer's words and blocks.
    for (const std::size_t length : {1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33}) {
        for (const char fill : {' ', '\xFF'}) {
            for (int byte = 0; byte < 256; ++byte) {
                for (std::size_t at = 0; at < length; ++at) {
                    std::string value(length, fill);
                    value[at] = static_cast<char>(byte);
                    ASSERT_EQ(writeValue(String(value)), escapedByteByByte(value))
                        << "length " << length << ", byte " << byte << " at " << at;
                }
            }
        }
    }
}

// Member names of every length up to past the writer's blocks, with a byte to
// escape at each place, at depths around its indent piece and across the ends
// of its chunk.
TEST(WriterTest, MemberNamesAreWrittenAsTextsAtEveryDepthAndPlace)
{
    for (std::size_t length = 0; length <= 40; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
            std::string name(length, 'n');
            if (at < length) {
                name[at] = at % 2 == 0 ? '"' : '\x01';
            }
            for (const int depth : {1, 15, 16, 17, 18}) {
                Object root;
                Object* parent = &root;
                for (int d = 1; d < depth; ++d) {
                    parent = &static_cast<Object&>((*parent)["d"]);
                }
                (*parent)[name] = UInt64(7);
                const std::string text = writtenText(root);
                const std::string member =
                    std::string(static_cast<std::size_t>(depth), '\t') + escapedByteByByte(name) + " : 7\n";
                if (depth == 1) {
                    ASSERT_EQ(text, "{\n" + member + "}") << length << " " << at;
                } else {
                    ASSERT_NE(text.find("{\n" + member), std::string::npos)
                        << length << " " << at << " " << depth;
                }
            }
        }
    }
    for (std::size_t padding = 8140; padding <= 8200; ++padding) {
        Object object;
        object["pad"] = String(std::string(padding, 'p'));
        object["name\n of 17 bytes"] = Null();
        object["plain name"] = Null();
        ASSERT_EQ(writtenText(object),
                  "{\n\t\"pad\" : \"" + std::string(padding, 'p') +
                      "\",\n\t\"name\\n of 17 bytes\" : null,\n\t\"plain name\" : null\n}")
            << padding;
    }
}

// Texts as long as the writer's chunk and longer, plain or with escapes at
// their ends and amid them, after members that move where they begin.
TEST(WriterTest, TextsLongerThanTheWritersPiecesAreWrittenWhole)
{
    const std::size_t lengths[] = {4090, 4097, 8174, 8175, 8180, 8183, 8190, 8192, 8200, 20000};
    for (const std::size_t length : lengths) {
        for (const std::size_t padding : {0, 7, 4000, 8185}) {
            for (int escapes = 0; escapes < 2; ++escapes) {
                std::string value(length, 'x');
                if (escapes == 1) {
                    value.front() = '"';
                    value[length / 2] = '\n';
                    value.back() = '\\';
                }
                Object object;
                object["pad"] = String(std::string(padding, 'p'));
                object["v"] = String(value);
                ASSERT_EQ(writtenText(object), "{\n\t\"pad\" : \"" + std::string(padding, 'p') +
                                                   "\",\n\t\"v\" : " + escapedByteByByte(value) + "\n}")
                    << length << " " << padding << " " << escapes;
            }
        }
    }
}

// A document far larger than the writer's first room, nested deeper than its
// indent piece, appended to a text that holds something already.
TEST(WriterTest, LargeDeepDocumentsAreAppended)
{
    Object root;
    UnknownElement* level = &root["d"];
    for (int depth = 2; depth <= 40; ++depth) {
        level = &(*level)["d"];
    }
    *level = String("deep");
    Array& list = root["list"];
    for (int i = 0; i < 20000; ++i) {
        list.Insert(String("item " + std::to_string(i)));
    }
    std::string text = "head:";
    Writer::Write(root, text);
    ASSERT_EQ(text.compare(0, 5, "head:"), 0);
    EXPECT_EQ(text.substr(5), writtenText(root));
    EXPECT_NE(text.find(std::string(40, '\t') + "\"d\" : \"deep\"\n"), std::string::npos);
    EXPECT_NE(text.find("\n\t\t\"item 19999\"\n\t]\n}"), std::string::npos);
    EXPECT_EQ(text.back(), '}');
}

TEST(WriterTest, StreamLocaleAndFormatAreKept)
{
    Object object;
    object["v"] = Number(1234.5);
    std::ostringstream output;
    output.imbue(jsontest::commaLocale());
    output.setf(std::ios_base::fixed, std::ios_base::floatfield);
    Writer::Write(object, output);
    EXPECT_EQ(output.str(), "{\n\t\"v\" : 1234.5\n}");
    EXPECT_EQ(std::use_facet<std::numpunct<char>>(output.getloc()).decimal_point(), ',');
    EXPECT_TRUE(output.flags() & std::ios_base::fixed);
    EXPECT_EQ(output.precision(), 20);
}

using WriterLocaleTest = jsontest::CommaGlobalLocale;

TEST_F(WriterLocaleTest, NumbersIgnoreTheGlobalLocale)
{
    Object object;
    object["v"] = Number(0.5);
    object["n"] = UInt64(1234567);
    object["d"] = Number(1234567);
    EXPECT_EQ(writtenText(object), "{\n\t\"v\" : 0.5,\n\t\"n\" : 1234567,\n\t\"d\" : 1234567\n}");
}

} // namespace
