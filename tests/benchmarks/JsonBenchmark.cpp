// Reading and writing a 64 KB document shaped like a controller listing:
// objects of strings, numbers, booleans and small arrays.

#include "json/Elements.h"
#include "json/Reader.h"
#include "json/Writer.h"

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

namespace {

const std::size_t DOCUMENT_SIZE = 64 * 1024;

// Adds drives until the written document has at least minimumSize bytes. The result may overshoot
// by several drives, because the size is checked only after every eighth one.
json::Object controllerListing(std::size_t minimumSize)
{
    json::Object document;
    document["status"][0]["code"] = json::UInt64(0);
    document["status"][0]["description"] = json::String("success");
    // A reference into the document, so drives added through it are part of what Write measures
    // below.
    json::Array& drives = document["drives"];
    for (std::size_t i = 0;; ++i) {
        json::UnknownElement& drive = drives[i];
        drive["id"] = json::Number(static_cast<double>(i));
        // The quotes and the tab must be escaped in JSON, so both directions exercise the escape
        // path.
        drive["name"] = json::String("Drive " + std::to_string(i) + " \"slot\"\tbay");
        drive["state"] = json::String(i % 3 == 0 ? "ONLINE" : "UNCONFIGURED-GOOD");
        drive["capacity"] = json::Number(1.8e12 + static_cast<double>(i) * 0.37);
        drive["temperature"] = json::Number(38.5);
        drive["isSpare"] = json::Boolean(i % 5 == 0);
        drive["enclosure"] = json::Null();
        drive["paths"][0] = json::String("5000c500a1b2c3d4");
        drive["paths"][1] = json::String("5000c500a1b2c3d5");
        // Measuring means writing the whole document again, so it is done after 8, 16, 24 drives
        // and so on, not after each one.
        if (i % 8 == 7) {
            std::ostringstream text;
            json::Writer::Write(document, text);
            if (text.str().size() >= minimumSize) {
                return document;
            }
        }
    }
}

std::string textOf(const json::Object& document)
{
    std::ostringstream text;
    json::Writer::Write(document, text);
    return text.str();
}

void BM_ReadDocument(benchmark::State& state)
{
    const std::string text = textOf(controllerListing(DOCUMENT_SIZE));
    for (auto _ : state) {
        // A stream is used up by one read, so each iteration makes a new one, along with an empty
        // document to read into.
        std::istringstream input(text);
        json::Object document;
        json::Reader::Read(document, input);
        benchmark::DoNotOptimize(document);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ReadDocument);

void BM_WriteDocument(benchmark::State& state)
{
    const json::Object document = controllerListing(DOCUMENT_SIZE);
    std::size_t written = 0;
    for (auto _ : state) {
        std::ostringstream output;
        json::Writer::Write(document, output);
        // Taking the string copies the buffer, and that copy is timed too. The document does not
        // change, so the last size times the iterations gives the total bytes.
        written = output.str().size();
        benchmark::DoNotOptimize(written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_WriteDocument);

} // namespace
