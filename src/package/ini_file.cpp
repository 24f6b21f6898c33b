#include "package/ini_file.h"

#include <unordered_set>

#include "base/ascii_text.h"
#include "base/utf8_text.h"
#include "base/whole_file.h"

namespace zeltar {

namespace {

std::string Unquote(const std::string& value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

// A value is text up to its first NUL, as the profile API hands it out: the
// bytes after one never reach a caller, which could not tell them apart
// from a cut string (a file name checked whole but opened up to the NUL).
std::string EndAtNul(const std::string& value) { return value.substr(0, value.find('\0')); }

// The file's text as UTF-8, whatever encoding its byte-order mark names.
std::string DecodeFile(const std::string& bytes) {
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') return Utf16LeToUtf8(bytes.substr(2));
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) return RepairUtf8(bytes.substr(3));
    return RepairUtf8(bytes);
}

}  // namespace

IniFile IniFile::Parse(const std::string& bytes) {
    IniFile ini;
    const std::string text = DecodeFile(bytes);
    // Sections seen so far, by folded name, so that each header is checked
    // in constant time however many came before it.
    std::unordered_set<std::string> knownSections;
    std::string section;
    int lineNumber = 0;
    for (size_t start = 0; start <= text.size();) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        const std::string line = Trim(text.substr(start, end - start));
        start = end + ((text.compare(end, 2, "\r\n") == 0) ? 2 : 1);
        ++lineNumber;

        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            // An unclosed bracket still opens a section named by the rest of the line.
            const size_t close = line.find(']');
            section = Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            if (knownSections.insert(FoldedName(section)).second) ini.sections_.push_back(section);
            continue;
        }
        const size_t equals = line.find('=');
        IniEntry entry;
        entry.section = section;
        entry.key = Trim(line.substr(0, equals));
        if (equals != std::string::npos) entry.value = EndAtNul(Unquote(Trim(line.substr(equals + 1))));
        entry.line = lineNumber;
        ini.entries_.push_back(std::move(entry));
    }
    return ini;
}

bool IniFile::Load(SystemServices& system, const std::string& path, IniFile& out) {
    std::string bytes;
    if (!ReadWholeFile(system, path, bytes, kLargestIniFile)) return false;
    out = Parse(bytes);
    return true;
}

const IniEntry* IniFile::Find(const std::string& section, const std::string& key) const {
    for (const IniEntry& entry : entries_) {
        if (SameName(entry.section, section) && SameName(entry.key, key)) return &entry;
    }
    return nullptr;
}

std::string IniFile::Get(const std::string& section, const std::string& key) const {
    const IniEntry* entry = Find(section, key);
    return entry ? entry->value : std::string();
}

bool IniFile::Has(const std::string& section, const std::string& key) const { return Find(section, key) != nullptr; }

std::string CutToChars(const std::string& utf8, size_t maxChars) {
    size_t pos = 0;
    for (size_t count = 0; count < maxChars && pos < utf8.size(); ++count) {
        uint32_t cp = 0;
        DecodeUtf8(utf8, pos, cp);
    }
    return utf8.substr(0, pos);
}

std::string LookupProfileString(SystemServices& services, const std::string& path, const std::string& section,
                                const std::string& key, size_t maxChars) {
    std::string bytes;
    if (!ReadWholeFile(services, path, bytes, kLargestIniFile)) return std::string();
    return CutToChars(IniFile::Parse(bytes).Get(section, key), maxChars);
}

}  // namespace zeltar
