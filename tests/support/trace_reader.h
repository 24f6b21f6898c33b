#pragma once
// Reads the trace back for the tests: each line must be one flat JSON
// object whose values are strings, integers or booleans, each key once.
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace zeltar::test {

struct TraceEvent {
    std::map<std::string, std::string> fields;  // strings unescaped; numbers and booleans as written
    std::string Get(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    std::string Event() const { return Get("event"); }
};

// False when the line is not one such object.
inline bool ParseTraceLine(const std::string& line, TraceEvent& event) {
    using nlohmann::json;
    // The library keeps the last of two equal keys; the trace may not hold two.
    std::set<std::string> keys;
    bool keyTwice = false;
    auto noteKeys = [&](int depth, json::parse_event_t kind, json& parsed) {
        if (kind == json::parse_event_t::key && depth == 1 && !keys.insert(parsed.get<std::string>()).second)
            keyTwice = true;
        return true;
    };
    const json object = json::parse(line, noteKeys, /*allow_exceptions=*/false);
    if (object.is_discarded() || !object.is_object() || keyTwice) return false;
    TraceEvent parsed;
    for (const auto& [key, value] : object.items()) {
        if (value.is_string()) {
            parsed.fields[key] = value.get<std::string>();
        } else if (value.is_boolean() || value.is_number_integer()) {
            parsed.fields[key] = value.dump();
        } else {
            return false;
        }
    }
    event = std::move(parsed);
    return true;
}

// Every line of a trace; bad lines come back in badLines.
inline std::vector<TraceEvent> ReadTrace(const std::string& text, std::vector<std::string>* badLines = nullptr) {
    std::vector<TraceEvent> events;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        TraceEvent event;
        if (ParseTraceLine(line, event)) {
            events.push_back(event);
        } else if (badLines) {
            badLines->push_back(line);
        }
    }
    return events;
}

// The bytes of a "data" field.
inline std::vector<uint8_t> HexToBytes(const std::string& hex) {
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace zeltar::test
