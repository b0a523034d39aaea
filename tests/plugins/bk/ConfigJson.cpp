/*
 * Converts between JSON text, JSON elements and plain drive specs, so that tests can state inputs
 * briefly and compare results as strings. Drive specs become nested documents, which are wrapped
 * in a list for the code under test; its answers come back as compact text or as a row of device
 * ids. Array and member order is kept, so comparisons are sensitive to it.
 */
#include "ConfigJson.h"

#include "json/Reader.h"
#include "json/Writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace bktest {

json::Object parseObject(const std::string& text)
{
    json::Object object;
    std::istringstream input(text);
    json::Reader::Read(object, input);
    return object;
}

json::UnknownElement parseValue(const std::string& text)
{
    // The reader fills an object, so a bare value such as [1,2] is wrapped under a key and taken
    // out again.
    return parseObject("{\"v\": " + text + "}")["v"];
}

std::string compact(const json::UnknownElement& element)
{
    json::Object holder;
    holder["v"] = element;
    std::string text;
    json::Writer::Write(holder, text);
    std::string squeezed;
    bool inString = false;
    for (char c : text) {
        if (c == '"') {
            inString = !inString;
        }
        // Blanks inside a string belong to the value and stay; only layout is dropped.
        if (inString || (c != ' ' && c != '\n' && c != '\t')) {
            squeezed += c;
        }
    }
    // {"v":...}
    return squeezed.substr(5, squeezed.size() - 6);
}

json::Object driveDocument(const DriveSpec& spec)
{
    json::Object properties;
    properties["deviceId"] = json::Number(spec.deviceId);
    properties["state"] = json::String(spec.state);
    properties["isForeign"] = json::Boolean(spec.foreign);
    properties["isUsable"] = json::Boolean(spec.usable);
    properties["exposedAs"] = json::String(spec.exposedAs);
    properties["type"]["interface"] = json::String(spec.interface);
    properties["type"]["media"] = json::String(spec.media);
    properties["emulation"]["blockSize"] = json::Number(spec.blockSize);
    properties["size"]["coerced"]["512blocks"] = json::UInt64(spec.blocks);
    json::Object drive;
    drive["properties"] = properties;
    return drive;
}

json::Object driveList(std::initializer_list<DriveSpec> drives)
{
    json::Array values;
    for (const DriveSpec& spec : drives) {
        values.Insert(driveDocument(spec));
    }
    json::Object list;
    list["count"] = json::Number(static_cast<double>(values.Size()));
    list["values"] = values;
    return list;
}

std::string deviceIds(const json::Array& drives)
{
    std::string ids;
    for (const json::UnknownElement& drive : drives) {
        const json::Object& object = drive;
        const json::Object& properties = object["properties"];
        const json::Number& id = properties["deviceId"];
        // Without the cast, a double would print as 1.000000.
        ids += (ids.empty() ? "" : ",") + std::to_string(static_cast<int>(id.Value()));
    }
    return ids;
}

} // namespace bktest
