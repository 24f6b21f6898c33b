#pragma once
// The log writer: one line per event, appended under the named lock
// "MouseLogWrite" so that other programs of the user can share the file.
#include <cstdarg>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "base/system_services.h"

namespace zeltar {

class CLOG {
public:
    // The services must outlive the writer.
    explicit CLOG(SystemServices& system);
    virtual ~CLOG();
    CLOG(const CLOG&) = delete;
    CLOG& operator=(const CLOG&) = delete;

    void SetPath(const std::string& path);
    const std::string& Path() const;

    // printf-style; callers pass fixed messages. Outside text goes in as an
    // argument ("%s"), never as the format.
    void Write(const char* format, ...);
    void WriteTagged(const char* tag, const char* format, ...);
    void WriteV(const char* tag, const char* format, va_list args);
    // The line without its CR LF; updates the previous stamp.
    std::string FormatLine(const char* tag, const char* format, va_list args, const LocalTime& now);

    // Lines reach the file as Utf8ToLatin1 gives them: never cut short, and
    // 8-bit text that every reader of the file can take.
    // Called with every line that reached the file, without its CR LF (traces).
    // The line is the file's 8-bit text shown as UTF-8; the call comes after
    // the log lock is released, on the writing thread.
    void SetLineObserver(std::function<void(const std::string&)> observer);

private:
    // Threads sharing this writer take turns here before the named lock, so
    // the previous stamp is never updated by two threads at once.
    std::mutex writeGate_;
    SystemServices& system_;
    std::string path_;
    std::unique_ptr<NamedLock> lock_;
    std::once_flag lockOnce_;
    int32_t previousStamp_ = 0;
    std::function<void(const std::string&)> observer_;
};

// Full path of the log file under the application-data folder; creates its folder.
std::string GetLogFilePath(SystemServices& system);

// The log lock's name, shared with the other programs that write the file.
constexpr const char* kLogLockName = "MouseLogWrite";

}  // namespace zeltar
