#pragma once

// Reads JSON text into a json::Object. The whole input is scanned into tokens
// first, then parsed; the top level must be one object.
//
//     json::Object body;
//     std::istringstream in(text);
//     try {
//         json::Reader::Read(body, in);
//     } catch (const json::Reader::ParseException& e) {
//         // e.what(), e.locationBegin().line ...
//     } catch (const json::Reader::ScanException& e) {
//         // e.what(), e.location().offset ...
//     }
//
// Both exceptions derive from json::Exception. After a scan error the object
// is untouched; after a parse error the members completed before the fault
// stay in it. Objects and arrays nest at most MAX_NESTING_DEPTH levels deep.

#include "json/Exception.h"
#include "json/Object.h"

#include "json_export.h"

#include <cstddef>
#include <istream>
#include <string>

namespace json {

class JSON_EXPORT Reader {
public:
    // A position in the input, every counter from 0. A line feed starts a new
    // line at column 0.
    struct Location {
        unsigned int line = 0;
        unsigned int column = 0;
        unsigned int offset = 0;

        bool operator==(const Location& other) const
        {
            return line == other.line && column == other.column && offset == other.offset;
        }
    };

    // A fault found while turning characters into tokens, at the scanner's position.
    class JSON_EXPORT ScanException : public Exception {
    public:
        ScanException(const std::string& message, const Location& location);
        ~ScanException() override;

        const Location& location() const { return m_location; }

    private:
        Location m_location;
    };

    // A fault in the order of the tokens, at the offending token.
    class JSON_EXPORT ParseException : public Exception {
    public:
        ParseException(const std::string& message, const Location& begin, const Location& end);
        ~ParseException() override;

        const Location& locationBegin() const { return m_begin; }
        const Location& locationEnd() const { return m_end; }

    private:
        Location m_begin;
        Location m_end;
    };

    // Objects and arrays counted together; the token that opens one level more
    // raises ParseException "Nesting too deep".
    static constexpr std::size_t MAX_NESTING_DEPTH = 512;

    static void Read(Object& object, std::istream& input);

    Reader() = delete;
};

} // namespace json
