// The function-entry line: the qualified name that the compiler's signature
// of a function gives, and the line that LOG_FUNCTION_ENTRY writes with it.
#include "utils/FunctionName.h"
#include "utils/Logger.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes the configuration in SetUp, which GoogleTest runs before the first test body, so the log
// level is in place before any test here logs.
class EntryLevelHome : public ::testing::Environment {
public:
    void SetUp() override { testsupport::processHome().write("conf/Orvik.conf", "log_level = 32\n"); }
};

// The environment has to be registered before the tests are run, which a namespace-scope
// initializer ensures. GoogleTest owns the object afterwards, so nothing deletes it here.
const auto* const g_environment = ::testing::AddGlobalTestEnvironment(new EntryLevelHome);

// Signatures as the compiler spells them, and the names they stand for.
struct SignatureCase {
    const char* signature;
    const char* name;
};

// The name loses its return type, parameters, trailing qualifiers, class template arguments,
// "[with ...]" part, lambda suffix and {anonymous} scope. Spaces and brackets alone cannot mark
// its ends: in "std::map<T, U> utils::Box<T>::get(U)" the first space lies inside the return type,
// and in "operator<<" or "operator()" the symbols belong to the name. A conversion operator keeps
// its whole target type, arguments included.
const SignatureCase SIGNATURES[] = {
    {"void launcher::start()", "launcher::start"},
    {"int main()", "main"},
    {"bool launcher::Preferences::getPluginPath(std::string&)", "launcher::Preferences::getPluginPath"},
    {"int plugins::Plugin::status() const", "plugins::Plugin::status"},
    {"void plugins::Plugin::take() const &", "plugins::Plugin::take"},
    {"void plugins::Plugin::take() && noexcept", "plugins::Plugin::take"},
    {"static plugins::Plugin* plugins::Plugin::create(int)", "plugins::Plugin::create"},
    {"virtual void plugins::Plugin::run()", "plugins::Plugin::run"},
    {"void plugins::bk::flash(const char*, std::size_t)", "plugins::bk::flash"},
    {"plugins::Plugin::Plugin(const std::string&, int)", "plugins::Plugin::Plugin"},
    {"plugins::Plugin::~Plugin()", "plugins::Plugin::~Plugin"},
    {"bool plugins::Path::operator<(const plugins::Path&) const", "plugins::Path::operator<"},
    {"plugins::Path& plugins::Path::operator<<(int)", "plugins::Path::operator<<"},
    {"void plugins::Path::operator()(int)", "plugins::Path::operator()"},
    {"plugins::Path::operator bool() const", "plugins::Path::operator bool"},
    {"plugins::Path::operator std::map<int, int>() const", "plugins::Path::operator std::map<int, int>"},
    {"bool plugins::operator==(const plugins::Path&, const plugins::Path&)", "plugins::operator=="},
    {"T utils::clamp(T) [with T = int]", "utils::clamp"},
    {"void utils::Box<T>::put(T) [with T = int]", "utils::Box::put"},
    {"std::map<T, U> utils::Box<T>::get(U) [with U = double; T = int]", "utils::Box::get"},
    {"int* repository::Cache::find(int)", "repository::Cache::find"},
    {"const std::string& repository::Cache::name() const", "repository::Cache::name"},
    {"std::map<int, std::__cxx11::basic_string<char> > repository::Cache::all()", "repository::Cache::all"},
    {"plugins::Plugin::run()::<lambda(int)>", "plugins::Plugin::run"},
    {"plugins::Plugin::run() const::<lambda(auto:1)> [with auto:1 = int]", "plugins::Plugin::run"},
    {"plugins::Plugin::run()::<lambda()>::<lambda()>", "plugins::Plugin::run"},
    {"void plugins::{anonymous}::helper(int)", "plugins::helper"},
    {"void (* plugins::handlerOf(int))(int)", "plugins::handlerOf"},
};

TEST(FunctionName, SignaturesGiveTheirQualifiedNames)
{
    for (const SignatureCase& c : SIGNATURES) {
        EXPECT_EQ(c.name, utils::qualifiedName(c.signature)) << c.signature;
    }
}

TEST(FunctionName, TheNameIsAConstant)
{
    static constexpr auto name = utils::functionName("static int* a::B<T>::c(int) const [with T = char]");
    // The check is made while compiling, so a derivation that cannot run at compile time breaks
    // the build instead of a test.
    static_assert(name.view() == "a::B::c", "derived at compile time");
}

// Functions of every kind that report the name their entry line derives.
#define NAME_HERE() std::string(utils::functionName(__PRETTY_FUNCTION__).view())

namespace outer {
namespace inner {

std::string freeFunction(int, const char*)
{
    // The macro expands in this body, so __PRETTY_FUNCTION__ is this function's signature; a
    // shared helper function would report its own name instead.
    return NAME_HERE();
}

// For a template GCC adds the deduced types to the signature, such as T = double for the call with
// 2.5, and none of that may reach the name.
template <class T> std::string templated(T)
{
    return NAME_HERE();
}

// Members that return a string hand back their derived name directly; those whose return type is
// fixed by what they test append it to the caller's vector instead. That vector must outlive the
// widget, because the destructor appends to it too. Copying is deleted, so no second object can
// add a destructor entry.
class Widget {
public:
    explicit Widget(std::vector<std::string>& names) : m_names(names) { m_names.push_back(NAME_HERE()); }
    ~Widget() { m_names.push_back(NAME_HERE()); }
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    std::string constMember() const { return NAME_HERE(); }
    static std::string staticMember() { return NAME_HERE(); }
    const std::string& reference()
    {
        m_names.push_back(NAME_HERE());
        // The reference points into the vector, so a later push_back may leave it dangling; the
        // caller has to compare it before calling another member that appends.
        return m_names.back();
    }
    std::vector<std::string>* pointer()
    {
        m_names.push_back(NAME_HERE());
        return &m_names;
    }
    // The return type holds a comma and nested template arguments, which must not be mistaken for
    // part of the name.
    std::map<int, std::string> table() const { return {{0, NAME_HERE()}}; }
    bool operator<(const Widget&) const
    {
        // A const member may still append, since constness covers the reference and not the vector
        // it refers to.
        m_names.push_back(NAME_HERE());
        return false;
    }
    std::string withLambda() const
    {
        // Inside the lambda the signature is that of its call operator, and the name derived from
        // it must be the enclosing withLambda.
        auto inside = [](int) { return NAME_HERE(); };
        return inside(1);
    }
    std::string logged() const
    {
        LOG_FUNCTION_ENTRY();
        // The lambda writes an entry line of its own under the enclosing function's name, so one
        // call of logged() gives two equal lines.
        auto inside = [] { LOG_FUNCTION_ENTRY(); };
        inside();
        return {};
    }

private:
    std::vector<std::string>& m_names;
};

// Instantiated with int, this covers a member whose class, not the member itself, carries the
// template argument.
template <class T> struct Holder {
    std::string member(T) { return NAME_HERE(); }
};

} // namespace inner
} // namespace outer

TEST(FunctionName, TheCompilersSignaturesGiveTheQualifiedNames)
{
    using namespace outer::inner;
    std::vector<std::string> names;
    {
        // The widget lives in an inner block so that its destructor has added its name before the
        // vector is compared.
        Widget widget(names);
        EXPECT_EQ("outer::inner::freeFunction", freeFunction(1, ""));
        EXPECT_EQ("outer::inner::templated", templated(2.5));
        EXPECT_EQ("outer::inner::Widget::constMember", widget.constMember());
        EXPECT_EQ("outer::inner::Widget::staticMember", Widget::staticMember());
        EXPECT_EQ("outer::inner::Widget::reference", widget.reference());
        EXPECT_EQ("outer::inner::Widget::pointer", widget.pointer()->back());
        EXPECT_EQ("outer::inner::Widget::table", widget.table().at(0));
        EXPECT_FALSE(widget < widget);
        EXPECT_EQ("outer::inner::Widget::withLambda", widget.withLambda());
        EXPECT_EQ("outer::inner::Holder::member", Holder<int>().member(3));
    }
    // Only the five members that append appear, in call order: constructor, reference, pointer,
    // operator<, destructor. The members that return their name as a string leave no entry.
    const std::vector<std::string> kept = {
        "outer::inner::Widget::Widget",    "outer::inner::Widget::reference", "outer::inner::Widget::pointer",
        "outer::inner::Widget::operator<", "outer::inner::Widget::~Widget",
    };
    EXPECT_EQ(kept, names);
}

// The log's entry-level messages from `from` on.
std::vector<std::string> entriesSince(std::size_t from)
{
    // The logger is closed before its file is read, so that the lines logged so far can be looked
    // for there.
    utils::formatted_log_t::uninitializeLogger();
    const std::string text = testsupport::processHome().read("Logs/orvik.txt");
    std::vector<std::string> entries;
    // substr throws when the start lies past the end, so a file shorter than `from` is read as no
    // lines at all.
    std::istringstream lines(from < text.size() ? text.substr(from) : std::string());
    const std::string marker = " | Fn Entry: ";
    for (std::string line; std::getline(lines, line);) {
        const std::size_t at = line.find(marker);
        if (at != std::string::npos) {
            // Only the text after the marker is kept, which drops the varying front part of the
            // line; lines without the marker are skipped.
            entries.push_back(line.substr(at + marker.size()));
        }
    }
    return entries;
}

TEST(FunctionEntry, WritesTheEnclosingFunctionsNameAtTheEntryLevel)
{
    // A first line is logged and the logger closed before the file's size is taken, so that only
    // text written after this point is counted.
    utils::formatted_log_t(utils::CRITICAL, "warm-up");
    utils::formatted_log_t::uninitializeLogger();
    const std::size_t from = testsupport::processHome().read("Logs/orvik.txt").size();
    std::vector<std::string> names;
    // The temporary widget's constructor and destructor append to names but log nothing, so just
    // the two lines of logged() are expected.
    outer::inner::Widget(names).logged();
    const std::vector<std::string> expected = {"outer::inner::Widget::logged",
                                               "outer::inner::Widget::logged"};
    EXPECT_EQ(expected, entriesSince(from));
}

} // namespace
