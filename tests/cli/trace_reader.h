/*
 * Turns trace text into events that a test can query by key. ReadTrace splits the text into lines
 * and gives each line its own FlatJsonParser, which moves a single position forward through the
 * line and fills a TraceEvent. A line that fails at any point adds no event, so nested values,
 * repeated keys or text after the closing brace cost the whole line. HexToBytes is a separate step
 * for values that hold bytes as hex digits.
 */
#pragma once
// Reads the trace back for the tests: each line must be one flat JSON
// object whose values are strings, integers or booleans.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace zeltar::test {

// The kind of a value is not kept: the string "5" and the number 5 both read back as 5.
struct TraceEvent {
    std::map<std::string, std::string> fields;  // strings unescaped; numbers and booleans as written
    // A missing key and an empty value both give an empty string; Has tells them apart.
    std::string Get(const std::string& key) const {
        auto it = fields.find(key);
        return it == fields.end() ? std::string() : it->second;
    }
    bool Has(const std::string& key) const { return fields.count(key) != 0; }
    std::string Event() const { return Get("event"); }
};

// Serves for one Parse call, since the position is never set back. After a failure the event may
// still hold the pairs read before the fault.
class FlatJsonParser {
public:
    explicit FlatJsonParser(const std::string& text) : text_(text) {}

    // False when the text is not one flat JSON object.
    bool Parse(TraceEvent& event) {
        SkipSpace();
        if (!Eat('{')) return false;
        SkipSpace();
        // The empty object is taken here because the loop asks for a key first. For the same
        // reason a comma right before the closing brace fails.
        if (Eat('}')) return AtEnd();
        for (;;) {
            std::string key, value;
            SkipSpace();
            if (!ParseString(key)) return false;
            SkipSpace();
            if (!Eat(':')) return false;
            SkipSpace();
            if (Peek() == '"') {
                if (!ParseString(value)) return false;
            } else if (!ParseBare(value)) {
                return false;
            }
            // Rejects a repeated key instead of letting one value hide the other. The event must
            // therefore come in empty, or its old keys would count as repeats.
            if (event.fields.count(key)) return false;
            event.fields[key] = value;
            SkipSpace();
            if (Eat('}')) return AtEnd();
            if (!Eat(',')) return false;
        }
    }

private:
    // Gives a zero character at the end of the text, so Eat simply fails there when it looks for a
    // brace, colon, comma or quote.
    char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
    bool Eat(char c) {
        if (Peek() != c) return false;
        ++pos_;
        return true;
    }
    void SkipSpace() {
        while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) ++pos_;
    }
    bool AtEnd() {
        SkipSpace();
        return pos_ == text_.size();
    }
    // Four hex digits reach 0xFFFF at most, so three bytes are the longest form. For example, 0xE9
    // becomes 0xC3 0xA9.
    static void AppendUtf8(std::string& out, uint32_t cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    bool ParseString(std::string& out) {
        if (!Eat('"')) return false;
        while (pos_ < text_.size()) {
            // Unsigned, because with a signed char the bytes from 0x80 up would be negative and
            // fail the control character check below.
            unsigned char c = static_cast<unsigned char>(text_[pos_++]);
            if (c == '"') return true;
            if (c < 0x20) return false;
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (pos_ >= text_.size()) return false;
            char e = text_[pos_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'u': {
                    if (pos_ + 4 > text_.size()) return false;
                    uint32_t cp = static_cast<uint32_t>(std::stoul(text_.substr(pos_, 4), nullptr, 16));
                    pos_ += 4;
                    AppendUtf8(out, cp);
                    break;
                }
                default: return false;
            }
        }
        return false;
    }
    bool ParseBare(std::string& out) {
        size_t start = pos_;
        while (pos_ < text_.size() && text_[pos_] != ',' && text_[pos_] != '}' && text_[pos_] != ' ') ++pos_;
        // The character that ended the value stays unread, as Parse still has to see the comma or
        // brace.
        out = text_.substr(start, pos_ - start);
        if (out == "true" || out == "false") return true;
        if (out.empty()) return false;
        size_t digits = out[0] == '-' ? 1 : 0;
        // A lone minus sign is not a number. Only whole numbers pass the loop below; 1.5 fails at
        // its point and null at its first letter.
        if (digits == out.size()) return false;
        for (size_t i = digits; i < out.size(); ++i) {
            if (out[i] < '0' || out[i] > '9') return false;
        }
        return true;
    }

    // A reference, so the text must outlive the parser.
    const std::string& text_;
    size_t pos_ = 0;
};

// Every line of a trace; bad lines come back in badLines.
inline std::vector<TraceEvent> ReadTrace(const std::string& text, std::vector<std::string>* badLines = nullptr) {
    std::vector<TraceEvent> events;
    std::istringstream in(text);
    std::string line;
    // An empty line counts as bad too, since it has no opening brace.
    while (std::getline(in, line)) {
        TraceEvent event;
        FlatJsonParser parser(line);
        if (parser.Parse(event)) {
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
    // Takes digits in pairs, so "0A1F" gives 0x0A and 0x1F. Adding to i rather than subtracting
    // from the size keeps the test right for an empty string.
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
    }
    return bytes;
}

}  // namespace zeltar::test
