#pragma once

// The qualified name of a function ("launcher::Preferences::getPluginPath")
// taken from the compiler's full signature of it (__PRETTY_FUNCTION__), at
// compile time. What the signature adds to the name goes: the return type and
// "static"/"virtual", the parameter list and what follows it (const, &,
// noexcept), template argument lists and the "[with T = ...]" that names
// them, and "{anonymous}::". A lambda is named after the function that holds
// it. An operator keeps its symbol ("plugins::Path::operator<").

#include <cstddef>
#include <string>
#include <string_view>

namespace utils {
namespace functionname {

constexpr std::string_view OPERATOR = "operator";
constexpr std::string_view CALL_OPERATOR = "operator()";
constexpr std::string_view TEMPLATE_BINDINGS = " [with ";
constexpr std::string_view LAMBDA = "::<lambda";
constexpr std::string_view ANONYMOUS = "{anonymous}::";

constexpr bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// True when the keyword "operator" starts at `at` as a word of its own.
constexpr bool operatorAt(std::string_view text, std::size_t at)
{
    if (text.substr(at, OPERATOR.size()) != OPERATOR) {
        return false;
    }
    const bool wordStart = at == 0 || !isIdentifierCharacter(text[at - 1]);
    const std::size_t end = at + OPERATOR.size();
    return wordStart && (end == text.size() || !isIdentifierCharacter(text[end]));
}

// The signature without the template bindings and without what follows the
// function that holds a lambda.
constexpr std::string_view enclosingSignature(std::string_view pretty)
{
    const std::size_t bindings = pretty.find(TEMPLATE_BINDINGS);
    if (bindings != std::string_view::npos) {
        pretty = pretty.substr(0, bindings);
    }
    const std::size_t lambda = pretty.find(LAMBDA);
    if (lambda != std::string_view::npos) {
        pretty = pretty.substr(0, lambda);
    }
    return pretty;
}

// The declarator's name: from after the return type to the parameter list.
constexpr std::string_view declaredName(std::string_view signature)
{
    std::size_t start = 0;
    int angles = 0;
    int parentheses = 0;
    for (std::size_t i = 0; i < signature.size(); ++i) {
        const char c = signature[i];
        if (angles == 0 && parentheses == 0 && operatorAt(signature, i)) {
            const std::size_t list = signature.substr(i, CALL_OPERATOR.size()) == CALL_OPERATOR
                                         ? i + CALL_OPERATOR.size()
                                         : signature.find('(', i);
            return signature.substr(start, list == std::string_view::npos ? signature.npos : list - start);
        }
        if (c == '<') {
            ++angles;
        } else if (c == '>') {
            --angles;
        } else if (c == ' ' && angles == 0 && parentheses == 0) {
            start = i + 1;
        } else if (c == '(' && angles == 0) {
            // "(*" belongs to a return type that is a pointer to function.
            if (i + 1 < signature.size() && signature[i + 1] == '*') {
                ++parentheses;
                for (start = i + 2; start < signature.size() && signature[start] == ' ';) {
                    ++start;
                }
                i = start - 1;
            } else {
                return signature.substr(start, i - start);
            }
        } else if (c == ')') {
            --parentheses;
        }
    }
    return signature.substr(start);
}

// Writes the qualified name of the function whose signature is `pretty` into
// `out`, which holds at least pretty.size() characters; returns its length.
constexpr std::size_t writeQualifiedName(std::string_view pretty, char* out)
{
    const std::string_view name = declaredName(enclosingSignature(pretty));
    std::size_t length = 0;
    int angles = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (angles == 0 && operatorAt(name, i)) {
            for (; i < name.size(); ++i) {
                out[length++] = name[i];
            }
            break;
        }
        if (angles == 0 && name.substr(i, ANONYMOUS.size()) == ANONYMOUS) {
            i += ANONYMOUS.size() - 1;
            continue;
        }
        const char c = name[i];
        if (c == '<') {
            ++angles;
        } else if (c == '>') {
            --angles;
        } else if (angles == 0) {
            out[length++] = c;
        }
    }
    return length;
}

} // namespace functionname

// A qualified name held in a constant of the size of the signature it came from.
template <std::size_t N> struct FunctionName {
    char text[N] = {};
    std::size_t length = 0;

    constexpr std::string_view view() const { return std::string_view(text, length); }
};

template <std::size_t N> constexpr FunctionName<N> functionName(const char (&pretty)[N])
{
    FunctionName<N> name;
    name.length = functionname::writeQualifiedName(std::string_view(pretty, N - 1), name.text);
    return name;
}

// The same for a signature known only at run time.
inline std::string qualifiedName(std::string_view pretty)
{
    std::string name(pretty.size(), '\0');
    name.resize(functionname::writeQualifiedName(pretty, name.data()));
    return name;
}

} // namespace utils
