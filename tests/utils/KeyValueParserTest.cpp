/*
 * Pins the rules by which lines of key and value text are read, looked up and changed. Most tests
 * write a small file under the process home, build a parser on it and compare the results; the
 * rule table also feeds the same text in directly, so both ways of reading must agree. Lookups
 * that miss are covered as well, because some throw while others fall back to the key itself.
 */
#include "utils/KeyValueParser.h"
#include "utils/Exceptions.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// Writes the text under the process home and parses it.
utils::KeyValueParser parse(const std::string& name, const std::string& text,
                            const std::string& separator = "=")
{
    // Each name makes a file of its own under kv/, so tests do not read each other's text.
    testsupport::processHome().write("kv/" + name, text);
    return utils::KeyValueParser(testsupport::processHome().file("kv/" + name), separator);
}

// Joins the parser's key order with its lookups, so one comparison covers order, values and
// repeated keys, which must show up once.
Pairs pairsInFileOrder(const utils::KeyValueParser& parser)
{
    Pairs pairs;
    for (const std::string& key : parser.keys_in_file_order()) {
        pairs.emplace_back(key, parser.get_config_key_value(key));
    }
    return pairs;
}

struct ParseCase {
    const char* name;
    std::string text;
    Pairs expected;
};

TEST(KeyValueParser, ParsesLinesByTheFileRules)
{
    // A reader with a smaller fixed line buffer would cut this value and take its rest for another
    // line.
    const std::string longValue(1000, 'v');
    // The value runs from the first separator to the second: "ldap_server = host = 1" gives "host"
    // and drops the rest. A "#" starts a comment only as the first non-blank character, so "1 #
    // note" stays whole. Of two lines with the same key the first counts, giving 300 and not 60.
    const std::vector<ParseCase> cases = {
        {"plain", "a = 1\nb=2\n", {{"a", "1"}, {"b", "2"}}},
        {"first line of a key wins",
         "session_timeout = 300\nsession_timeout = 60\n",
         {{"session_timeout", "300"}}},
        {"second separator ends the value", "ldap_server = host = 1\n", {{"ldap_server", "host"}}},
        {"no separator is an empty value", "lonely\n", {{"lonely", ""}}},
        {"leading separator is the empty key", "= x\n", {{"", "x"}}},
        {"comments, also after blanks", "# c\n   \t# d\nk = v\n", {{"k", "v"}}},
        {"hash inside a value", "listening_port = 1 # note\n", {{"listening_port", "1 # note"}}},
        {"blank lines and CRLF", "\n\r\na = 1\r\n  b  =  2  \r\n", {{"a", "1"}, {"b", "2"}}},
        {"no final line end", "a = 1", {{"a", "1"}}},
        {"long line read whole, later keys kept",
         "before = 1\nlong = " + longValue + "\nafter = 2\n",
         {{"before", "1"}, {"long", longValue}, {"after", "2"}}},
        {"empty value", "session_timeout =\n", {{"session_timeout", ""}}},
        {"keys keep their case", "PLUGIN_PATH = /Srv/Plugins\n", {{"PLUGIN_PATH", "/Srv/Plugins"}}},
    };
    int index = 0;
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.name);
        utils::KeyValueParser parser = parse("case" + std::to_string(index++), c.text);
        EXPECT_EQ(c.expected, pairsInFileOrder(parser));
        // The same text read already.
        EXPECT_EQ(c.expected, pairsInFileOrder(utils::KeyValueParser("text", "=", c.text)));
    }
}

TEST(KeyValueParser, WholeValueKeepsFurtherSeparators)
{
    utils::KeyValueParser parser = parse("whole", "dn = CN=Admins,DC=corp\nplain = x\nbare\n");
    // The same line answers in two ways: the key value stops at the second "=", giving "CN", while
    // the line value keeps everything after the first.
    EXPECT_EQ("CN", parser.get_config_key_value("dn"));
    EXPECT_EQ("CN=Admins,DC=corp", parser.get_config_line_value("dn"));
    EXPECT_EQ("x", parser.get_config_line_value("plain"));
    EXPECT_EQ("", parser.get_config_line_value("bare"));
    EXPECT_THROW(parser.get_config_line_value("nope"), utils::AppException);
    // A value set by the program replaces the line value too, so the text from the file no longer
    // shows through.
    parser.set_config_key_value("dn", "CN=Other");
    EXPECT_EQ("CN=Other", parser.get_config_line_value("dn"));
}

TEST(KeyValueParser, SeparatorChoice)
{
    // "#" selects the default "="; several characters split at each of them.
    utils::KeyValueParser hash = parse("hash", "a = 1\n", "#");
    EXPECT_EQ("1", hash.get_config_key_value("a"));
    EXPECT_EQ("1", utils::KeyValueParser("text", "#", "a = 1\n").get_config_key_value("a"));
    // With ":=" both characters separate, so "a : 1 = 2" splits into a, 1 and 2 and the value is
    // "1", while "b=3" splits at "=" alone.
    utils::KeyValueParser colon = parse("colon", "a : 1 = 2\nb=3\n", ":=");
    EXPECT_EQ("1", colon.get_config_key_value("a"));
    EXPECT_EQ("3", colon.get_config_key_value("b"));
    EXPECT_EQ("=", utils::KeyValueParser::getDefaultKeyValueSeperator());
}

TEST(KeyValueParser, MissingKeysAndFiles)
{
    utils::KeyValueParser parser = parse("missing", "a = 1\n");
    try {
        parser.get_config_key_value("nope");
        FAIL() << "a missing key must throw";
    } catch (const utils::AppException& e) {
        // The text starts with a source file and line that may change, so only the part from "
        // Exception : " on is searched for.
        EXPECT_NE(std::string::npos,
                  std::string(e.what()).find(" Exception : Cann't find value for key nope"));
    }
    // Setting changes existing keys only; an unknown key throws and is not added, as has_key
    // confirms.
    EXPECT_THROW(parser.set_config_key_value("nope", "x"), utils::AppException);
    EXPECT_FALSE(parser.has_key("nope"));

    parser.set_config_key_value("a", "2");
    EXPECT_EQ("2", parser.get_config_key_value("a"));
    EXPECT_EQ("2", parser.get_resource_key_value("a"));
    // The resource lookup returns the key itself when there is no entry, so a missing text still
    // shows something.
    EXPECT_EQ("text.key", parser.get_resource_key_value("text.key"));

    // A file that does not exist gives an empty parser without throwing, and the parser still
    // reports the name it was given.
    utils::KeyValueParser none(testsupport::processHome().file("kv/does-not-exist"), "=");
    EXPECT_TRUE(none.keys_in_file_order().empty());
    EXPECT_EQ(testsupport::processHome().file("kv/does-not-exist"), none.get_config_file_name());
}

} // namespace
