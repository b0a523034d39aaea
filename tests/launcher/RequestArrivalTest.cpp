// Whether the bytes of a FastCGI connection hold a whole request, over
// requests cut at every byte and bytes that are no request.
#include "launcher/RequestArrival.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using launcher::RequestArrival;

std::string record(unsigned char type, const std::string& content, unsigned char padding = 0)
{
    const std::string header = {1,
                                static_cast<char>(type),
                                0,
                                1,
                                static_cast<char>(content.size() >> 8),
                                static_cast<char>(content.size() & 0xff),
                                static_cast<char>(padding),
                                0};
    return header + content + std::string(padding, '\0');
}

RequestArrival arrival(const std::string& bytes)
{
    return launcher::requestArrival(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

const std::string BEGIN = record(1, std::string{0, 1, 1, 0, 0, 0, 0, 0});
const std::string PARAM = record(4, std::string{4, 3} + "NAMEGET", 3);

TEST(RequestArrival, OnlyTheEndOfTheBodyMakesARequestWhole)
{
    const std::string body = record(5, std::string(300, 'x')) + record(5, std::string(1000, 'y'), 4);
    for (const std::string& request : {BEGIN + PARAM + record(4, "") + record(5, ""),
                                       BEGIN + PARAM + record(4, "") + body + record(5, "")}) {
        EXPECT_EQ(RequestArrival::Whole, arrival(request));
        for (std::size_t cut = 0; cut < request.size(); ++cut) {
            EXPECT_EQ(RequestArrival::Partial, arrival(request.substr(0, cut))) << cut;
        }
    }
    // An empty parameter stream is not the end of the request.
    EXPECT_EQ(RequestArrival::Partial, arrival(BEGIN + record(4, "")));
}

TEST(RequestArrival, BytesThatAreNoRequestAreReadAtOnce)
{
    std::string otherVersion = BEGIN;
    otherVersion[0] = 2;
    for (const std::string& bytes : {otherVersion, record(9, ""), PARAM + record(5, ""),
                                     BEGIN + record(2, ""), std::string("GET / HTTP/1.1\r\n")}) {
        EXPECT_EQ(RequestArrival::Whole, arrival(bytes)) << bytes.size();
    }
}

// One name-value pair of the parameter stream, lengths below 128 in one
// byte and longer ones in four.
std::string pair(const std::string& name, const std::string& value)
{
    std::string bytes;
    for (const std::size_t length : {name.size(), value.size()}) {
        if (length < 128) {
            bytes += static_cast<char>(length);
        } else {
            bytes += {static_cast<char>(0x80 | (length >> 24)), static_cast<char>((length >> 16) & 0xff),
                      static_cast<char>((length >> 8) & 0xff), static_cast<char>(length & 0xff)};
        }
    }
    return bytes + name + value;
}

std::string cookieHeader(const std::string& bytes)
{
    return launcher::requestCookieHeader(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

// Every cookie line counts, in order, as the request core reads them; a
// parameter stream that has not ended yet gives none.
TEST(RequestArrival, TheCookieHeaderIsEveryCookieLineJoined)
{
    const std::string longLine = "theme=" + std::string(200, 'd');
    const std::string params = pair("HTTP_COOKIE", "SESSIONID=a") + pair("HTTP_HOST", "h") +
                               pair("HTTP_COOKIE", longLine) + pair("HTTP_COOKIE", "SESSIONID=b");
    // The stream cut in two records inside a pair.
    const std::string split = record(4, params.substr(0, 20)) + record(4, params.substr(20), 5);
    const std::string whole = BEGIN + split + record(4, "") + record(5, "");
    EXPECT_EQ("SESSIONID=a; " + longLine + "; SESSIONID=b", cookieHeader(whole));
    EXPECT_EQ("SESSIONID=a",
              cookieHeader(BEGIN + record(4, pair("HTTP_COOKIE", "SESSIONID=a")) + record(4, "")));
    EXPECT_EQ("", cookieHeader(BEGIN + split));
    EXPECT_EQ("", cookieHeader(BEGIN + record(4, pair("HTTP_COOKIEX", "SESSIONID=a")) + record(4, "")));
}

} // namespace
