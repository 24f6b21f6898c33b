#pragma once
// A reader for INI (profile) files with the lookup rules of the Windows
// profile API: section and key names compared without regard to case,
// spaces around values trimmed, one pair of surrounding quotes removed,
// ';' comment lines, the first matching key wins, a value ends at its first
// NUL. UTF-8 (with or without BOM) and UTF-16LE with BOM; CR LF, LF or a
// lone CR ends a line.
#include <string>
#include <vector>

#include "base/system_services.h"

namespace zeltar {

// Profile files are small; a larger file is not one and is not read.
constexpr uint64_t kLargestIniFile = 4u * 1024u * 1024u;

struct IniEntry {
    std::string section;  // as written in the file
    std::string key;      // as written in the file
    std::string value;    // trimmed and unquoted, UTF-8
    int line = 0;         // 1-based line number
};

class IniFile {
public:
    // Parses the raw bytes of a file.
    static IniFile Parse(const std::string& bytes);
    // Reads and parses a file; false when it cannot be read.
    static bool Load(SystemServices& system, const std::string& path, IniFile& out);

    // The first value of key in section, or empty text when absent.
    std::string Get(const std::string& section, const std::string& key) const;
    bool Has(const std::string& section, const std::string& key) const;
    const std::vector<IniEntry>& Entries() const { return entries_; }
    // Section names in order of first appearance, including empty sections.
    const std::vector<std::string>& Sections() const { return sections_; }

private:
    const IniEntry* Find(const std::string& section, const std::string& key) const;

    std::vector<IniEntry> entries_;
    std::vector<std::string> sections_;
};

// Cuts UTF-8 text to at most maxChars code points.
std::string CutToChars(const std::string& utf8, size_t maxChars);

// The profile lookup for platforms without one: the value of key in section
// of the file at path, cut to maxChars code points; empty text when the file,
// the section or the key is missing.
std::string LookupProfileString(SystemServices& services, const std::string& path, const std::string& section,
                                const std::string& key, size_t maxChars);

}  // namespace zeltar
