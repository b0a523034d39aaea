/*
 * Reads key-value lines from a file or a given text into lookup tables. Both constructors pass a
 * stream to read_lines, which hands each line to parse_line. Every key has two values, one that
 * stops at a second separator and one that runs to the end of the line, and m_order records keys
 * as they first appear. The setters update both values together, so the getters agree after a
 * change.
 */
#include "utils/KeyValueParser.h"

#include "utils/Exceptions.h"
#include "utils/FileBounds.h"
#include "utils/Logger.h"
#include "utils/RegularFile.h"

#include <sstream>

namespace utils {

namespace {

const char* const WHITE_SPACE = " \t\n\v\f\r";

std::string trim(const std::string& text)
{
    std::string::size_type first = text.find_first_not_of(WHITE_SPACE);
    if (first == std::string::npos) {
        return std::string();
    }
    std::string::size_type last = text.find_last_not_of(WHITE_SPACE);
    // For "  ab " first is 2 and last is 3, which gives a length of 2.
    return text.substr(first, last - first + 1);
}

std::string missingKeyMessage(const std::string& key)
{
    return "Cann't find value for key " + key;
}

} // namespace

const char* const KeyValueParser::DEFAULT_COMMENT_START = "#";
const unsigned int KeyValueParser::CONFIG_FILE_MAX_LINE_LENGTH = 255;

std::string KeyValueParser::getDefaultKeyValueSeperator()
{
    return "=";
}

// Lines starting with "#" are skipped as comments, so "#" cannot also separate keys from values
// and is replaced by "=".
std::string KeyValueParser::usableSeparator(std::string separator)
{
    return separator == DEFAULT_COMMENT_START ? getDefaultKeyValueSeperator() : separator;
}

KeyValueParser::KeyValueParser(std::string fileName, std::string separator)
    : m_fileName(std::move(fileName)), m_separator(usableSeparator(std::move(separator)))
{
    read_file();
}

// The file's name and the separator: the separator a constant at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
KeyValueParser::KeyValueParser(std::string fileName, std::string separator, const std::string& text)
    : m_fileName(std::move(fileName)), m_separator(usableSeparator(std::move(separator)))
{
    std::istringstream in(text);
    read_lines(in);
}

void KeyValueParser::read_file()
{
    std::string text;
    std::string error;
    // A file that cannot be read is no error for the constructor: the parser stays empty, and the
    // getters that throw do so for each key until one is put.
    if (readRegularFile(m_fileName, filebounds::KEY_VALUE_FILE_BYTES, text, error) != RegularFileStatus::Ok) {
        formatted_log_t(WARNING, "Cann't open config file %1%; using the server default") % error;
        return;
    }
    std::istringstream in(text);
    read_lines(in);
}

void KeyValueParser::read_lines(std::istream& in)
{
    std::string line;
    while (std::getline(in, line)) {
        parse_line(line);
    }
}

void KeyValueParser::parse_line(const std::string& rawLine)
{
    // Trimming also removes the "\r" that getline leaves on lines ending in CR LF.
    std::string line = trim(rawLine);
    if (line.empty() || line.compare(0, 1, DEFAULT_COMMENT_START) == 0) {
        return;
    }
    // The key is the text before the first separator character, the value
    // the text up to the next one; anything after a second separator is dropped.
    std::string::size_type first = line.find_first_of(m_separator);
    // find_first_of takes the separator as a set of characters, so with "=:" either one splits the
    // line. A line without a separator becomes a key with empty values.
    std::string key = trim(line.substr(0, first));
    std::string value;
    std::string lineValue;
    if (first != std::string::npos) {
        std::string::size_type second = line.find_first_of(m_separator, first + 1);
        // For "a=b=c" first is 1 and second is 3, so the length is 1: value is "b" and lineValue
        // is "b=c".
        std::string::size_type length = second == std::string::npos ? std::string::npos : second - first - 1;
        value = trim(line.substr(first + 1, length));
        lineValue = trim(line.substr(first + 1));
    }
    // The first occurrence of a key wins; a repeated one changes neither its values nor its place
    // in the order.
    if (m_values.emplace(key, value).second) {
        m_lineValues.emplace(key, lineValue);
        m_order.push_back(key);
    }
}

const std::string& KeyValueParser::get_config_key_value(const std::string& key) const
{
    auto found = m_values.find(key);
    if (found == m_values.end()) {
        throw AppException(__FILE__, __LINE__, missingKeyMessage(key));
    }
    // This refers to the stored text, so a later set or put for the key shows through it.
    return found->second;
}

const std::string& KeyValueParser::get_config_line_value(const std::string& key) const
{
    auto found = m_lineValues.find(key);
    if (found == m_lineValues.end()) {
        throw AppException(__FILE__, __LINE__, missingKeyMessage(key));
    }
    return found->second;
}

// Changes known keys only; an unknown one throws before anything is modified.
void KeyValueParser::set_config_key_value(const std::string& key, const std::string& value)
{
    auto found = m_values.find(key);
    if (found == m_values.end()) {
        throw AppException(__FILE__, __LINE__, missingKeyMessage(key));
    }
    found->second = value;
    m_lineValues[key] = value;
}

void KeyValueParser::put_config_key_value(const std::string& key, const std::string& value)
{
    // This test must come before the assignments, because operator[] creates the entry and the key
    // would then never reach m_order.
    if (m_values.find(key) == m_values.end()) {
        m_order.push_back(key);
    }
    m_values[key] = value;
    m_lineValues[key] = value;
}

// A missing key is logged and returned as its own text, so the caller still has something to show.
std::string KeyValueParser::get_resource_key_value(const std::string& key) const
{
    auto found = m_values.find(key);
    if (found == m_values.end()) {
        formatted_log_t(WARNING, "Cann't find value for key: %1%") % key;
        return key;
    }
    return found->second;
}

std::string KeyValueParser::get_config_file_name() const
{
    return m_fileName;
}

bool KeyValueParser::has_key(const std::string& key) const
{
    return m_values.count(key) != 0;
}

} // namespace utils
