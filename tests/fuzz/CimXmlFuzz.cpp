// Fuzz target of the CIM-XML layer (compat/cim): the input is what a peer
// sends to the indication listener, an HTTP request whose body is CIM-XML.
//
//   - The listener (CimIndicationListener, on 127.0.0.1) reads it from a
//     real TCP connection: it answers with one of its statuses or closes
//     without an answer on a request cut short, and hands an indication to
//     its consumer exactly when it answers 200.
//   - Every reply decoder (GetClass, EnumerateInstances, CreateInstance,
//     DeleteInstance, InvokeMethod of the two methods the server calls, and
//     the export request) reads the body: the part after the first blank
//     line, or the whole input when it has none. A decoder returns or throws
//     CimException, nothing else; a number it lets through as uint32 reads
//     back as one, a reference's text is its path's.

#include "FuzzSupport.h"

#include "compat/cim/CimException.h"
#include "compat/cim/CimIndicationListener.h"
#include "compat/cim/CimReplyDecoding.h"
#include "compat/cim/CimTypes.h"

#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <string>

namespace {

using namespace cim;

void check(bool condition)
{
    if (!condition) {
        std::abort();
    }
}

void checkPath(const CimObjectPath& path)
{
    check(!path.className.empty());
    for (const CimKeyBinding& key : path.keys) {
        check(!key.name.empty());
        if (key.valueType == "reference") {
            check(key.reference.size() == 1 && key.value == key.reference.front().toText());
            checkPath(key.reference.front());
        }
    }
    (void)path.toText();
}

void checkValue(const CimValue& value)
{
    std::uint32_t number = 0;
    if (!value.isNull && !value.isArray && value.type == CimType::Uint32) {
        check(value.toUint32(number));
    }
    if (value.type == CimType::Reference && !value.isNull) {
        check(value.path.size() == 1 && value.text == value.path.front().toText());
        checkPath(value.path.front());
    }
}

void checkInstance(const CimInstance& instance)
{
    check(!instance.className.empty());
    for (const CimProperty& property : instance.properties) {
        check(!property.name.empty());
        checkValue(property.value);
        check(instance.find(property.name) != nullptr);
    }
}

// Runs one decoder: it returns or throws CimException.
template <class F> void decoding(F decode)
{
    try {
        decode();
    } catch (const CimException& e) {
        check(e.what() != nullptr);
    }
}

void decodeAll(const std::string& body)
{
    decoding([&] {
        const CimClass made = decodeGetClass(body);
        check(!made.name.empty());
        for (const std::string& method : made.methods) {
            check(made.hasMethod(method));
        }
    });
    decoding([&] {
        for (const CimInstance& instance : decodeEnumerateInstances(body)) {
            checkInstance(instance);
            checkPath(instance.path);
        }
    });
    decoding([&] { checkPath(decodeCreateInstance(body)); });
    decoding([&] { decodeDeleteInstance(body); });
    for (const char* method : {"InvokeCommandEx", "CheckPermissions"}) {
        decoding([&] {
            const CimMethodResult result = decodeInvokeMethod(body, method);
            checkValue(result.returnValue);
            for (const CimParameter& parameter : result.outParameters) {
                check(!parameter.first.empty() && result.out(parameter.first) != nullptr);
                checkValue(parameter.second);
            }
        });
    }
    decoding([&] { checkInstance(decodeExportIndication(body)); });
}

std::atomic<int> g_indications{0};

CimIndicationListener& listener()
{
    static CimIndicationListener* running = [] {
        auto* made =
            new CimIndicationListener("127.0.0.1", 0, [](const std::string& peer, const CimInstance& i) {
                check(peer == "127.0.0.1");
                checkInstance(i);
                ++g_indications;
            });
        std::string problem;
        if (!made->start(problem)) {
            fuzz::fail(problem.c_str());
        }
        return made;
    }();
    return *running;
}

// The request over a real connection; the listener's answer.
void serve(const std::string& request)
{
    const int before = g_indications;
    fuzz::Socket connection = fuzz::connectLoopback(static_cast<int>(listener().port()));
    fuzz::sendAll(connection.get(), request);
    ::shutdown(connection.get(), SHUT_WR);
    // The listener closes after its answer and after the consumer ran.
    const std::string answer = fuzz::receiveAll(connection.get(), 10000);
    connection.abort();
    const int delivered = g_indications - before;
    if (answer.empty()) {
        check(delivered == 0);
        return;
    }
    check(answer.compare(0, 9, "HTTP/1.1 ") == 0 && answer.size() >= 12);
    const std::string status = answer.substr(9, 3);
    check(status == "200" || status == "400" || status == "404" || status == "413" || status == "431");
    check(delivered == (status == "200" ? 1 : 0));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::Home::instance();
    const std::string request = fuzz::text(data, size);
    serve(request);
    const std::size_t blank = request.find("\r\n\r\n");
    decodeAll(blank == std::string::npos ? request : request.substr(blank + 4));
    return 0;
}
