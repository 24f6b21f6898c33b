#include "log/clog.h"

#include <cstdio>
#include <vector>

#include "base/utf8_text.h"

namespace zeltar {

namespace {

std::string FormatText(const char* format, va_list args) {
    if (format == nullptr) return std::string();
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    return std::string(text.data(), static_cast<size_t>(length));
}

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatText(format, args);
    va_end(args);
    return text;
}

// Holds the named lock for one scope, so that every way out releases it.
class LockHold {
public:
    explicit LockHold(NamedLock* lock) : lock_(lock) {
        if (lock_) lock_->Acquire();
    }
    ~LockHold() {
        if (lock_) lock_->Release();
    }
    LockHold(const LockHold&) = delete;
    LockHold& operator=(const LockHold&) = delete;

private:
    NamedLock* lock_;
};

}  // namespace

CLOG::CLOG(SystemServices& system) : system_(system) {}
CLOG::~CLOG() = default;

void CLOG::SetPath(const std::string& path) { path_ = path; }

const std::string& CLOG::Path() const { return path_; }

void CLOG::SetLineObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

void CLOG::Write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteV(nullptr, format, args);
    va_end(args);
}

void CLOG::WriteTagged(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    WriteV(tag, format, args);
    va_end(args);
}

void CLOG::WriteV(const char* tag, const char* format, va_list args) {
    std::unique_lock<std::mutex> gate(writeGate_);
    // Without the lock (the system refused it) lines are still written: the
    // file's exclusive open keeps other writers' bytes out of a line, and it
    // waits a few seconds for a writer that holds the file before the line
    // is skipped.
    std::call_once(lockOnce_, [&] { lock_ = system_.OpenNamedLock(kLogLockName); });

    std::string written;
    {
        LockHold hold(lock_.get());
        if (path_.empty()) return;
        std::unique_ptr<AppendFile> file = system_.OpenForAppend(path_);
        if (!file) return;
        const std::string bytes = Utf8ToLatin1(FormatLine(tag, format, args, system_.Now()));
        // A line that did not reach the disk whole (a full disk) stays as far
        // as it got; it is not reported to the observer.
        if (!file->Append("\r\n" + bytes)) return;
        written = bytes;
    }  // the file is closed before the lock is released
    const auto observer = observer_;
    gate.unlock();
    if (observer) observer(Latin1ToUtf8(written));
}

std::string CLOG::FormatLine(const char* tag, const char* format, va_list args, const LocalTime& now) {
    std::string line;
    line += Format("[%2d-%2d %2d:%2d:%2d.%3d],", now.month, now.day, now.hour, now.minute, now.second,
                   now.millisecond);

    // The elapsed piece is kept exactly as the other programs that share this
    // file write it (hour and minute added, previous minus current, 0 kept
    // after an equal stamp), so that their lines and ours read alike.
    const int32_t stamp = ((now.hour + now.minute) * 60 + now.second) * 1000 + now.millisecond;
    const auto difference = static_cast<int32_t>(static_cast<uint32_t>(previousStamp_) - static_cast<uint32_t>(stamp));
    previousStamp_ = difference;
    if (difference != 0) {
        line += Format("[%d],", difference);
        previousStamp_ = stamp;
    }

    if (tag != nullptr && *tag != '\0') line += std::string("[") + tag + "]";
    line += FormatText(format, args);
    return line;
}

}  // namespace zeltar
