#include "http/Cookie.h"

#include "http/Text.h"
#include "utils/Logger.h"

namespace http {

const std::string Cookie::FIELD_SEPARATOR = ";";
const std::string Cookie::KEY_VALUE_SEPARATOR = "=";
const std::string Cookie::COOKIE_PATH_KEY = "Path";
const std::string Cookie::HTTP_ONLY = "HttpOnly";

// Name, value and path of one cookie: named by their roles at each call.
// NOLINTNEXTLINE(bugprone-easily-swappable-parameters)
Cookie::Cookie(const std::string& name, const std::string& value, const std::string& path)
    : m_name(name), m_value(value), m_path(path)
{
    LOG_FUNCTION_ENTRY();
}

// Parsing: the first piece is the name-value pair, used only when it splits
// at "=" into exactly two parts (so "a=b=c" leaves name and value empty);
// a later piece "Path=..." sets the path; other attributes are ignored.
Cookie::Cookie(const std::string& text) : m_path(getCookieDefaultPath())
{
    LOG_FUNCTION_ENTRY();
    if (text.empty()) {
        return;
    }
    std::vector<std::string> fields = splitFields(text);
    std::vector<std::string> pair = text::split(fields.front(), KEY_VALUE_SEPARATOR.c_str());
    if (pair.size() == 2) {
        m_name = text::trimmed(pair[0]);
        m_value = text::trimmed(pair[1]);
    }
    for (size_t i = 1; i < fields.size(); ++i) {
        if (!text::startsWith(fields[i], COOKIE_PATH_KEY)) {
            continue;
        }
        std::vector<std::string> attribute = text::split(fields[i], KEY_VALUE_SEPARATOR.c_str());
        if (attribute.size() == 2 && attribute[0] == COOKIE_PATH_KEY) {
            m_path = text::trimmed(attribute[1]);
        }
    }
}

Cookie::~Cookie() = default;

std::string Cookie::to_string() const
{
    if (m_name.empty()) {
        return std::string();
    }
    return m_name + KEY_VALUE_SEPARATOR + m_value + FIELD_SEPARATOR + " " + COOKIE_PATH_KEY +
           KEY_VALUE_SEPARATOR + m_path + FIELD_SEPARATOR + HTTP_ONLY;
}

std::string Cookie::responseText(bool /*secureFront*/) const
{
    return to_string();
}

const std::string& Cookie::getCookieDefaultPath()
{
    static const std::string defaultPath = "/";
    return defaultPath;
}

std::vector<std::string> Cookie::splitFields(const std::string& text)
{
    std::vector<std::string> fields = text::split(text, FIELD_SEPARATOR.c_str());
    for (std::string& field : fields) {
        field = text::trimmed(field);
    }
    return fields;
}

} // namespace http
