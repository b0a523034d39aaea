#pragma once

// Reads a key-value text file: one "key = value" per line, "#" starts a comment
// line. Lines are read whole, whatever their length. The first line of a key
// wins; a line without the separator is a key with an empty value.

#include "utility_export.h"

#include <iosfwd>
#include <map>
#include <string>
#include <vector>

namespace utils {

class UTILITY_EXPORT KeyValueParser {
public:
    static const char* const DEFAULT_COMMENT_START;        // "#"
    static const unsigned int CONFIG_FILE_MAX_LINE_LENGTH; // 255, kept for callers; lines are not cut
    static std::string getDefaultKeyValueSeperator();      // "="

    // Reads the whole file. A separator equal to "#" selects "="; the line is
    // split at every character of the separator. A missing file, and one
    // that is no regular file or larger than filebounds::KEY_VALUE_FILE_BYTES
    // (utils/RegularFile.h), logs a warning and leaves the parser empty.
    KeyValueParser(std::string fileName, std::string separator);
    // The same over the file's text, read already.
    KeyValueParser(std::string fileName, std::string separator, const std::string& text);

    // The stored value; throws utils::AppException "Cann't find value for key <key>".
    const std::string& get_config_key_value(const std::string& key) const;
    // Replaces the value of a key already there (in memory); throws as above.
    void set_config_key_value(const std::string& key, const std::string& value);
    // Sets the value of a key (in memory), adding the key when it is missing.
    void put_config_key_value(const std::string& key, const std::string& value);
    // The stored value, or the key itself (with a warning) when it is missing.
    std::string get_resource_key_value(const std::string& key) const;
    std::string get_config_file_name() const;

    // Everything after the first separator, trimmed ("a = b = c" gives
    // "b = c"), for values that hold the separator themselves (LDAP DNs);
    // throws as get_config_key_value.
    const std::string& get_config_line_value(const std::string& key) const;

    bool has_key(const std::string& key) const;
    // The keys in the order of their first line in the file.
    const std::vector<std::string>& keys_in_file_order() const { return m_order; }

    // Parses one line into the map (the same rules as the file).
    void parse_line(const std::string& line);

private:
    static std::string usableSeparator(std::string separator);
    void read_file();
    void read_lines(std::istream& in);

    std::string m_fileName;
    std::string m_separator;
    std::map<std::string, std::string> m_values;
    std::map<std::string, std::string> m_lineValues;
    std::vector<std::string> m_order;
};

} // namespace utils
