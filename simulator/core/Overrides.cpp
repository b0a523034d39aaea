/*
 * Parses field overrides and writes them over answered records until the model itself changes the
 * field. overrideOf reduces the integer, bit and hex settings to value and mask bytes at one
 * offset, so the rest of the code handles a single shape. The seen map remembers the model's
 * masked bytes per form and device: noteModel can fill it early through a probe, and
 * applyOverrides fills it at first use. Both releaseChanged and applyOverrides compare against it,
 * and once an entry is released it stays so.
 */
#include "simulator/core/Overrides.h"

#include "simulator/core/Request.h"

#include <sstream>

namespace drovexsim {

namespace {

const std::string& required(const Options& options, const char* name)
{
    const std::string* text = option(options, name);
    if (text == nullptr) {
        throw OptionError(std::string("override needs ") + name + "=");
    }
    return *text;
}

// A misspelt name would otherwise be ignored silently and leave the override with a default.
void refuseUnknown(const Options& options)
{
    static const char* const kKnown[] = {"record", "offset", "width",  "value",
                                         "bit",    "hex",    "device", "event"};
    for (const auto& o : options) {
        bool known = false;
        for (const char* k : kKnown) {
            known = known || o.first == k;
        }
        if (!known) {
            throw OptionError("unknown override setting: " + o.first);
        }
    }
}

} // namespace

Override overrideOf(const Options& options)
{
    refuseUnknown(options);
    Override o;
    o.record = recordTarget(required(options, "record"));
    o.offset = static_cast<std::size_t>(numberText(required(options, "offset"), "offset"));
    // The limit also bounds the buffer that modelBytes allocates, since that grows with the
    // offset.
    if (o.offset > 0x100000) {
        throw OptionError("offset beyond any record: " + required(options, "offset"));
    }
    if (const std::string* device = option(options, "device")) {
        o.anyDevice = false;
        o.device = static_cast<std::uint32_t>(numberText(*device, "device"));
    }
    const std::string* hex = option(options, "hex");
    const std::string* bit = option(options, "bit");
    const std::string* width = option(options, "width");
    // Each comparison adds 0 or 1, so both none and several of the three are refused.
    if ((hex != nullptr) + (bit != nullptr) + (width != nullptr) != 1) {
        throw OptionError("override needs exactly one of width=, bit= and hex=");
    }
    if (hex != nullptr) {
        o.bytes.value = hexBytes(*hex, "hex");
        if (o.bytes.value.empty()) {
            throw OptionError("hex= holds no bytes");
        }
        o.bytes.mask.assign(o.bytes.value.size(), 0xFF);
        return o;
    }
    std::uint64_t value = numberText(required(options, "value"), "value");
    if (bit != nullptr) {
        std::uint64_t b = numberText(*bit, "bit");
        if (b > 63 || value > 1) {
            throw OptionError("bit= takes 0 to 63 and value= 0 or 1");
        }
        // The bit number may reach past the first byte: offset 4 with bit 10 moves to byte 5, and
        // value 1 gives value and mask 0x04 there.
        o.offset += static_cast<std::size_t>(b / 8);
        o.bytes.value = {static_cast<std::uint8_t>(value << (b % 8))};
        o.bytes.mask = {static_cast<std::uint8_t>(1u << (b % 8))};
        return o;
    }
    std::uint64_t w = numberText(*width, "width");
    if (w != 1 && w != 2 && w != 4 && w != 8) {
        throw OptionError("width= takes 1, 2, 4 or 8");
    }
    // A shift by 64 is undefined for a 64-bit value, so width 8 is left out; any value fits it
    // anyway. For width 1, 300 >> 8 is 1 and the value is refused.
    if (w < 8 && value >> (8 * w) != 0) {
        throw OptionError("value does not fit in " + *width + " bytes");
    }
    // The lowest byte goes first: 0x1234 with width 2 becomes 34 12.
    for (std::uint64_t i = 0; i < w; ++i) {
        o.bytes.value.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        o.bytes.mask.push_back(0xFF);
    }
    return o;
}

std::string Override::describe() const
{
    std::ostringstream out;
    out << record.name;
    if (!anyDevice) {
        out << " device=" << device;
    }
    out << " offset=0x" << std::hex << offset << std::dec << " bytes=" << bytes.text() << " mask=";
    for (std::uint8_t m : bytes.mask) {
        static const char* const kDigits = "0123456789abcdef";
        out << kDigits[m >> 4] << kDigits[m & 0xF];
    }
    std::size_t released = 0;
    for (const auto& s : seen) {
        released += s.second.released ? 1 : 0;
    }
    if (released != 0) {
        out << " released=" << released;
    }
    return out.str();
}

namespace {

// The model's bytes under the override's mask from a record built for form f.
bool modelBytes(const Override& o, std::size_t f, std::uint32_t device, const RecordProbe& probe,
                std::vector<std::uint8_t>& model)
{
    // The buffer reaches just to the end of the overridden bytes and starts zeroed; the probe
    // fills it for the form.
    std::size_t at = o.record.forms[f].base + o.offset;
    std::vector<std::uint8_t> record(at + o.bytes.value.size(), 0);
    if (!probe(o.record.forms[f], device, record)) {
        return false;
    }
    model.assign(o.bytes.value.size(), 0);
    for (std::size_t i = 0; i < model.size(); ++i) {
        model[i] = record[at + i] & o.bytes.mask[i];
    }
    return true;
}

} // namespace

void noteModel(Override& o, const RecordProbe& probe)
{
    for (std::size_t f = 0; f < o.record.forms.size(); ++f) {
        std::vector<std::uint8_t> model;
        if (modelBytes(o, f, o.device, probe, model)) {
            // The key uses device 0, as applyOverrides does for an override bound to one device.
            // For an override of any device this notes device 0 only; the others are noted when
            // they are first answered.
            o.seen.emplace(std::make_pair(f, 0u), Override::Seen{model, false});
        }
    }
}

void releaseChanged(std::vector<Override>& overrides, const RecordProbe& probe)
{
    for (Override& o : overrides) {
        for (auto& s : o.seen) {
            std::vector<std::uint8_t> model;
            // The key holds the real device only when the override covers any device; otherwise it
            // holds 0 and the device comes from the override.
            std::uint32_t device = o.anyDevice ? s.first.second : o.device;
            // Released entries are not probed again, and a record that cannot be built leaves the
            // entry as it was.
            if (!s.second.released && modelBytes(o, s.first.first, device, probe, model) &&
                model != s.second.model) {
                s.second.released = true;
            }
        }
    }
}

// The record must hold the model's own bytes on entry. Bytes left from an earlier override would
// look like a change of the model and release it.
void applyOverrides(std::vector<Override>& overrides, const Request& req)
{
    if (req.data == nullptr || req.form == Form::Scsi) {
        return;
    }
    std::uint32_t device = requestDevice(req);
    for (Override& o : overrides) {
        if (!o.anyDevice && o.device != device) {
            continue;
        }
        for (std::size_t f = 0; f < o.record.forms.size(); ++f) {
            const CommandForm& form = o.record.forms[f];
            std::size_t at = form.base + o.offset;
            std::size_t n = o.bytes.value.size();
            // Testing at first keeps the subtraction from wrapping. A field that fits only in part
            // is skipped whole: with length 64, offset 62 and 4 bytes, 4 is more than the 2 left.
            if (!form.matches(req) || at > req.length || n > req.length - at) {
                continue;
            }
            std::uint8_t* field = req.data + at;
            std::vector<std::uint8_t> model(n);
            for (std::size_t i = 0; i < n; ++i) {
                model[i] = field[i] & o.bytes.mask[i];
            }
            // Devices are tracked apart under an override for any device, so a change on one does
            // not release it for the others.
            auto key = std::make_pair(f, o.anyDevice ? device : 0u);
            auto seen = o.seen.find(key);
            if (seen == o.seen.end()) {
                seen = o.seen.emplace(key, Override::Seen{model, false}).first;
            } else if (!seen->second.released && seen->second.model != model) {
                seen->second.released = true; // the model wrote the field
            }
            if (seen->second.released) {
                continue;
            }
            for (std::size_t i = 0; i < n; ++i) {
                // Bits outside the mask keep the model's value: field 0xF1 with mask and value
                // 0x04 becomes 0xF5. The value must have no bits outside its mask, as it is simply
                // ORed in.
                field[i] = static_cast<std::uint8_t>((field[i] & ~o.bytes.mask[i]) | o.bytes.value[i]);
            }
        }
    }
}

} // namespace drovexsim
