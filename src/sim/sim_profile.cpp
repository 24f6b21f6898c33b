// The simulated mouse's profile: an INI file with a [Mouse] and a [Faults]
// section. Every key is optional; unknown sections and keys are refused so
// that a misspelt fault does not silently leave the mouse healthy.
#include <cctype>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "base/ascii_text.h"
#include "base/printable_text.h"
#include "package/ini_file.h"
#include "sim/simulated_mouse.h"

namespace zeltar {

namespace {

// Counts end up in int counters. The busy reads of a complete request add two of them, at most
// 2000000, which still fits.
constexpr int64_t kMaxCount = 1000000;
// The model-code responses copy four characters at most, and the error text in SetModelCode spells
// the same 4 out; change them together.
constexpr size_t kMaxModelCodeLength = 4;
// The longest feature report a uhid device may answer.
constexpr int64_t kMaxFeatureReportLength = 4096;

// Profile text in an error message: it may hold anything (see PrintableText).
constexpr size_t kLongestShownText = 40;

// Cuts the text to a bounded length, so a long line in the profile cannot flood the message.
std::string Shown(const std::string& text) { return PrintableText(text, kLongestShownText); }

// Decimal, or hexadecimal after 0x; an optional minus sign before either.
bool ParseNumber(const std::string& text, int64_t& value) {
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && text[pos] == '-') {
        negative = true;
        ++pos;
    }
    int base = 10;
    // More than two characters must be left, so a bare "0x" is read as decimal and fails at the x.
    if (text.size() - pos > 2 && text[pos] == '0' && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
        base = 16;
        pos += 2;
    }
    // Refuses an empty text and a lone minus sign, which would otherwise pass as 0.
    if (pos == text.size()) return false;
    int64_t result = 0;
    for (; pos < text.size(); ++pos) {
        int digit;
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[pos])));
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else {
            return false;
        }
        // Checks before multiplying, since signed overflow is undefined. In decimal,
        // 922337203685477580 may still be followed by a 7, giving the largest int64_t, but not by
        // an 8.
        if (result > (std::numeric_limits<int64_t>::max() - digit) / base) return false;
        result = result * base + digit;
    }
    // The value is written only on success. The magnitude is limited to the largest int64_t, so
    // the negation cannot overflow.
    value = negative ? -result : result;
    return true;
}

// One setter per field and range, made by the compiler, so that the key table can hold plain
// function pointers. A text that is no number and a number out of range get the same message,
// which names the range.
template <auto Field, int64_t Min, int64_t Max>
bool SetNumber(const std::string& text, SimProfile& profile, std::string& why) {
    int64_t value = 0;
    if (!ParseNumber(text, value) || value < Min || value > Max) {
        why = "expects a number from " + std::to_string(Min) + " to " + std::to_string(Max);
        return false;
    }
    using FieldType = std::remove_reference_t<decltype(profile.*Field)>;
    // The range check keeps this cast from changing the value only if Min and Max fit the field's
    // type; see to that when adding a key.
    profile.*Field = static_cast<FieldType>(value);
    return true;
}

// A key that takes one of two words, each setting a flag of the profile.
struct TwoWords {
    bool SimProfile::*flag;
    const char* whenFalse;
    const char* whenTrue;
};

// SetFlag takes these as template arguments by reference, so they must stay objects with static
// storage. SimMouseProfileText writes the same words, which keeps its output readable by the
// parser.
constexpr TwoWords kModeWords{&SimProfile::startInBootloader, "normal", "bootloader"};
constexpr TwoWords kCommandCollectionWords{&SimProfile::commandCollectionSecond, "own-node", "second-on-node"};

// The flag changes only when one of the two words matches; any other text is refused with both
// words named.
template <const TwoWords& Words>
bool SetFlag(const std::string& text, SimProfile& profile, std::string& why) {
    if (SameName(text, Words.whenFalse)) {
        profile.*Words.flag = false;
    } else if (SameName(text, Words.whenTrue)) {
        profile.*Words.flag = true;
    } else {
        why = std::string("expects ") + Words.whenFalse + " or " + Words.whenTrue;
        return false;
    }
    return true;
}

bool SetModelCode(const std::string& text, SimProfile& profile, std::string& why) {
    if (text.size() > kMaxModelCodeLength) {
        why = "holds at most 4 characters";
        return false;
    }
    profile.modelCode = text;
    return true;
}

// Accepts any text. An empty one means that no state file is written when the simulated mouse
// goes.
bool SetText(const std::string& text, SimProfile& profile, std::string&) {
    profile.stateFile = text;
    return true;
}

// Turns "20, 0x15" into 20 and 21. The numbers are those the bootloader uses, where 20 is the
// first block. The profile keeps its old list if any item is refused.
bool SetBlockList(const std::string& text, SimProfile& profile, std::string& why) {
    std::vector<int> blocks;
    size_t start = 0;
    // Blank text gives an empty list. After a trailing comma, as in "20,", start equals the size
    // and the empty item is refused as no number.
    while (!Trim(text).empty() && start <= text.size()) {
        size_t comma = text.find(',', start);
        std::string item = Trim(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        int64_t number = 0;
        if (!ParseNumber(item, number) || number < 0 || number > 255) {
            why = "expects a comma list of block numbers from 0 to 255";
            return false;
        }
        blocks.push_back(static_cast<int>(number));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    profile.readbackMismatch = blocks;
    return true;
}

// One row per accepted key: where it stands and the function that checks its text and stores it. A
// failing function fills why, and the caller puts the section, key and value in front.
struct ProfileKey {
    const char* section;
    const char* key;
    bool (*apply)(const std::string& text, SimProfile& profile, std::string& why);
};

// Delays are handed on as int32_t milliseconds, so this is the longest one a key may give.
constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

// The single list of what a profile may hold: CheckNames refuses whatever is not here, and
// BuildProfile applies the rows in this order, not the file's. A delay with a lower bound of -1
// may be endless; PlugInDelayMs may not. A new key needs only a row here, unless it has a matching
// count or a default taken from another key.
const ProfileKey kProfileKeys[] = {
    {"Mouse", "Present", SetNumber<&SimProfile::present, 0, 1>},
    {"Mouse", "Mode", SetFlag<kModeWords>},
    {"Mouse", "ModelCode", SetModelCode},
    {"Mouse", "Version", SetNumber<&SimProfile::version, 0, 0xFFFF>},
    {"Mouse", "VersionAfterUpdate", SetNumber<&SimProfile::versionAfterUpdate, 0, 0xFFFF>},
    {"Mouse", "BootloaderDelayMs", SetNumber<&SimProfile::bootloaderDelayMs, -1, kMaxInt32>},
    {"Mouse", "RebootDelayMs", SetNumber<&SimProfile::rebootDelayMs, -1, kMaxInt32>},
    {"Mouse", "CommandCollection", SetFlag<kCommandCollectionWords>},
    {"Mouse", "ReplugDelayMs", SetNumber<&SimProfile::replugDelayMs, -1, kMaxInt32>},
    {"Mouse", "PlugInDelayMs", SetNumber<&SimProfile::plugInDelayMs, 0, kMaxInt32>},
    {"Mouse", "StateFile", SetText},
    {"Faults", "ModelCodeStatus", SetNumber<&SimProfile::modelCodeStatus, 0, 0xFF>},
    {"Faults", "VersionStatus", SetNumber<&SimProfile::versionStatus, 0, 0xFF>},
    {"Faults", "VersionStatusAfterUpdate", SetNumber<&SimProfile::versionStatusAfterUpdate, 0, 0xFF>},
    {"Faults", "InfoVid", SetNumber<&SimProfile::infoVid, 0, 0xFFFF>},
    {"Faults", "InfoPid", SetNumber<&SimProfile::infoPid, 0, 0xFFFF>},
    {"Faults", "EchoCorrupt", SetNumber<&SimProfile::echoCorrupt, 0, 1>},
    {"Faults", "BusyReads", SetNumber<&SimProfile::busyReads, 0, kMaxCount>},
    {"Faults", "CompleteBusyReads", SetNumber<&SimProfile::completeBusyReads, 0, kMaxCount>},
    {"Faults", "ReadbackMismatch", SetBlockList},
    {"Faults", "RewriteStatus", SetNumber<&SimProfile::rewriteStatus, 0, 0xFF>},
    {"Faults", "SendError", SetNumber<&SimProfile::sendError, 0, 0xFFFFFFFF>},
    {"Faults", "SendErrorCount", SetNumber<&SimProfile::sendErrorCount, 0, kMaxCount>},
    {"Faults", "ReadError", SetNumber<&SimProfile::readError, 0, 0xFFFFFFFF>},
    {"Faults", "ReadErrorCount", SetNumber<&SimProfile::readErrorCount, 0, kMaxCount>},
    {"Faults", "FaultsFromBlockWrite", SetNumber<&SimProfile::faultsFromBlockWrite, 0, kMaxCount>},
    {"Faults", "ShortReplyLength", SetNumber<&SimProfile::shortReplyLength, 0, kMaxFeatureReportLength>},
    {"Faults", "ShortReplyCount", SetNumber<&SimProfile::shortReplyCount, 0, kMaxCount>},
    {"Faults", "UnansweredReads", SetNumber<&SimProfile::unansweredReads, 0, kMaxCount>},
    {"Faults", "UnplugAtBlockWrite", SetNumber<&SimProfile::unplugAtBlockWrite, 0, kMaxCount>},
    {"Faults", "FaultsFromExchange", SetNumber<&SimProfile::faultsFromExchange, 0, kMaxCount>},
    {"Faults", "UnansweredSends", SetNumber<&SimProfile::unansweredSends, 0, kMaxCount>},
    {"Faults", "WrongStatus", SetNumber<&SimProfile::wrongStatus, 0, 0xFF>},
    {"Faults", "WrongStatusCount", SetNumber<&SimProfile::wrongStatusCount, 0, kMaxCount>},
    {"Faults", "BusyFromExchange", SetNumber<&SimProfile::busyFromExchange, 0, kMaxCount>},
    {"Faults", "UnplugAtExchange", SetNumber<&SimProfile::unplugAtExchange, 0, kMaxCount>},
    {"Faults", "PowerLossAtExchange", SetNumber<&SimProfile::powerLossAtExchange, 0, kMaxCount>},
};

bool IsKnownSection(const std::string& section) {
    for (const auto& known : kProfileKeys) {
        if (SameName(section, known.section)) return true;
    }
    return false;
}

// The index of the entry's key in kProfileKeys, or -1 for an unknown key.
int KnownKeyIndex(const IniEntry& entry) {
    // The section is compared along with the key, so a fault key placed under [Mouse] is unknown.
    for (size_t i = 0; i < sizeof kProfileKeys / sizeof kProfileKeys[0]; ++i) {
        if (SameName(entry.section, kProfileKeys[i].section) && SameName(entry.key, kProfileKeys[i].key))
            return static_cast<int>(i);
    }
    return -1;
}

// Looks only at names, before any value is read, so a misspelt key is reported ahead of a bad
// value.
bool CheckNames(const IniFile& ini, std::string& error) {
    for (const auto& section : ini.Sections()) {
        if (!IsKnownSection(section)) {
            error = "unknown section [" + Shown(section) + "] in the mouse profile";
            return false;
        }
    }
    // A key given twice would silently lose its second value (the first one
    // wins), so it is refused like a misspelt one.
    int firstLine[sizeof kProfileKeys / sizeof kProfileKeys[0]] = {};
    // firstLine runs parallel to kProfileKeys; 0 means the key has not been seen yet.
    for (const auto& entry : ini.Entries()) {
        const std::string where = "line " + std::to_string(entry.line) + ": ";
        // Unknown section names were refused above, so what is caught here is a key that belongs
        // to no listed section.
        if (!IsKnownSection(entry.section)) {
            error = where + "key " + Shown(entry.key) + " stands outside the sections [Mouse] and [Faults]";
            return false;
        }
        const int known = KnownKeyIndex(entry);
        if (known < 0) {
            error = where + "unknown key " + Shown(entry.key) + " in section [" + Shown(entry.section) + "]";
            return false;
        }
        if (firstLine[known] != 0) {
            error = where + "key " + kProfileKeys[known].key + " is given a second time (first on line " +
                    std::to_string(firstLine[known]) + ")";
            return false;
        }
        firstLine[known] = entry.line;
    }
    return true;
}

// An error code (or a short reply's length) without a count fails the next
// call only; a count without one has nothing to fail with.
bool ApplyErrorCount(const IniFile& ini, const char* codeKey, const char* countKey, uint32_t code, int& count,
                     std::string& error) {
    // Whether the key was written matters, not just its value: an explicit count of 0 stays 0 and
    // keeps the fault off, even with a code set.
    bool hasCount = ini.Has("Faults", countKey);
    if (hasCount && count > 0 && code == 0) {
        error = std::string("[Faults] ") + countKey + " needs a nonzero " + codeKey;
        return false;
    }
    // SendError = 5 alone thus fails one send; with SendErrorCount = 3 it fails three.
    if (!hasCount && code != 0) count = 1;
    return true;
}

// Works on a copy and hands it over only at the end, so the caller's profile is unchanged after
// any error. The names are checked first, then each value, and last the keys that depend on one
// another.
bool BuildProfile(const IniFile& ini, SimProfile& profile, std::string& error) {
    if (!CheckNames(ini, error)) return false;
    SimProfile built;
    for (const auto& known : kProfileKeys) {
        // A key left out keeps the default that SimProfile gives it.
        if (!ini.Has(known.section, known.key)) continue;
        const std::string value = ini.Get(known.section, known.key);
        std::string why;
        if (!known.apply(value, built, why)) {
            error = std::string("[") + known.section + "] " + known.key + " = \"" + Shown(value) + "\": " + why;
            return false;
        }
    }
    // Has to wait until Version has been read. With Version = 0x0102 alone, an update leaves the
    // version at 0x0102.
    if (!ini.Has("Mouse", "VersionAfterUpdate")) built.versionAfterUpdate = built.version;
    // The first pair that does not fit ends the checks and leaves its message in error. A
    // ShortReplyLength of 0 counts as not set, so a count beside it is refused.
    if (!ApplyErrorCount(ini, "SendError", "SendErrorCount", built.sendError, built.sendErrorCount, error) ||
        !ApplyErrorCount(ini, "ReadError", "ReadErrorCount", built.readError, built.readErrorCount, error) ||
        !ApplyErrorCount(ini, "ShortReplyLength", "ShortReplyCount", static_cast<uint32_t>(built.shortReplyLength),
                         built.shortReplyCount, error) ||
        !ApplyErrorCount(ini, "WrongStatus", "WrongStatusCount", built.wrongStatus, built.wrongStatusCount, error))
        return false;
    profile = built;
    return true;
}

}  // namespace

// For a profile already in memory; it goes through the same checks as one loaded from disk.
bool ParseSimProfile(const std::string& text, SimProfile& profile, std::string& error) {
    return BuildProfile(IniFile::Parse(text), profile, error);
}

// Writes only the [Mouse] section, so a mouse started again from this text has no faults.
// PlugInDelayMs is left out too, and StateFile appears only when there is one. A key added to the
// mouse's lasting state has to be added here and in LeftBehind.
std::string SimMouseProfileText(const SimProfile& profile) {
    const auto line = [](const char* key, const std::string& value) { return std::string(key) + " = " + value + "\n"; };
    const auto number = [&line](const char* key, int64_t value) { return line(key, std::to_string(value)); };
    return "[Mouse]\n" + number("Present", profile.present ? 1 : 0) +
           line("Mode", profile.startInBootloader ? kModeWords.whenTrue : kModeWords.whenFalse) +
           line("ModelCode", "\"" + profile.modelCode + "\"") + number("Version", profile.version) +
           number("VersionAfterUpdate", profile.versionAfterUpdate) +
           number("BootloaderDelayMs", profile.bootloaderDelayMs) + number("RebootDelayMs", profile.rebootDelayMs) +
           line("CommandCollection", profile.commandCollectionSecond ? kCommandCollectionWords.whenTrue
                                                                     : kCommandCollectionWords.whenFalse) +
           number("ReplugDelayMs", profile.replugDelayMs) +
           (profile.stateFile.empty() ? std::string() : line("StateFile", "\"" + profile.stateFile + "\""));
}

// A file that cannot be read and one with bad content give different errors; both leave the
// profile as it was.
bool LoadSimProfile(SystemServices& system, const std::string& path, SimProfile& profile, std::string& error) {
    IniFile ini;
    if (!IniFile::Load(system, path, ini)) {
        error = "cannot read the mouse profile";
        return false;
    }
    return BuildProfile(ini, profile, error);
}

}  // namespace zeltar
