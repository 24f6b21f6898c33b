#pragma once
// A scratch folder that is both the program folder and, below "data", the
// application-data folder, with fake system services that name them.
#include <gtest/gtest.h>

#include <cstdarg>
#include <fstream>
#include <string>
#include <vector>

#include "log/clog.h"
#include "support/fake_system_services.h"
#include "support/scratch_folder.h"

namespace zeltar::test {

class FoundationTest : public ::testing::Test {
protected:
    FoundationTest() {
        system_.SetProgramFolder(folder_.Path());
        system_.SetAppDataFolder(folder_.Join("data"));
    }

    // A path below the scratch folder, written with '/' and given in the platform's form.
    std::string At(const std::string& relative) const { return folder_.Join(relative); }

    void WriteFile(const std::string& relative, const std::string& bytes) const {
        std::ofstream out(At(relative), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    void WriteFile(const std::string& relative, const std::vector<uint8_t>& bytes) const {
        WriteFile(relative, std::string(bytes.begin(), bytes.end()));
    }

    ScratchFolder folder_;
    FakeSystemServices system_;
};

inline LocalTime Time(int month, int day, int hour, int minute, int second, int millisecond) {
    LocalTime time;
    time.month = month;
    time.day = day;
    time.hour = hour;
    time.minute = minute;
    time.second = second;
    time.millisecond = millisecond;
    return time;
}

// CLOG::FormatLine with printf-style arguments.
inline std::string FormatLineAt(CLOG& log, const char* tag, const LocalTime& now, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string line = log.FormatLine(tag, format, args, now);
    va_end(args);
    return line;
}

// The records of a log file: the text between line ends, the empty piece
// before the first line end included.
inline std::vector<std::string> SplitRecords(const std::string& bytes) {
    std::vector<std::string> records;
    size_t start = 0;
    for (size_t end = bytes.find("\r\n"); end != std::string::npos; end = bytes.find("\r\n", start)) {
        records.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    records.push_back(bytes.substr(start));
    return records;
}

}  // namespace zeltar::test
