#pragma once
// The one SystemServices of the tests. By default it is the platform's
// files, folders, profile lookup, named locks and local time, with a window
// search that only knows the titles the test lists (and notes each query),
// and sleep and shutdown holds that are only noted, never asked of the system.
// Each test sets what it needs on top: the executable's path or the program
// folder, the data folder, a fixed local time, or one file in memory that
// every path names.
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/system_services.h"
#include "base/byte_input_file.h"
#include "package/ini_file.h"

namespace zeltar::test {

class FakeSystemServices : public SystemServices {
public:
    FakeSystemServices() : real_(CreatePlatformSystemServices()) {}

    // The executable seems to lie in folder (which must not end with a separator).
    void SetProgramFolder(const std::string& folder) { SetExecutablePath(folder + PathSeparator() + "updater"); }
    void SetExecutablePath(const std::string& path) {
        std::lock_guard<std::mutex> lock(mutex_);
        executablePath_ = path;
    }
    void SetAppDataFolder(const std::string& folder) {
        std::lock_guard<std::mutex> lock(mutex_);
        appDataFolder_ = folder;
    }
    void SetNow(const LocalTime& now) {
        std::lock_guard<std::mutex> lock(mutex_);
        now_ = now;
    }
    void AddWindow(const std::string& title) {
        std::lock_guard<std::mutex> lock(mutex_);
        windows_.insert(title);
    }
    // The titles asked for, in order.
    std::vector<std::string> WindowQueries() {
        std::lock_guard<std::mutex> lock(mutex_);
        return windowQueries_;
    }
    // From now on no sleep and shutdown hold is given, for this reason.
    void RefuseHolds(const std::string& why) {
        std::lock_guard<std::mutex> lock(mutex_);
        holdRefusal_ = why;
    }
    // Told of each hold as it is taken (true) and let go (false), on the
    // thread that does it.
    void SetHoldObserver(std::function<void(bool)> observer) {
        std::lock_guard<std::mutex> lock(mutex_);
        holdObserver_ = std::move(observer);
    }
    // Every hold taken (true) and let go (false), in order.
    std::vector<bool> HoldChanges() {
        std::lock_guard<std::mutex> lock(mutex_);
        return holdChanges_;
    }
    // From now on every path names one file that holds bytes, in memory:
    // it can be read but nothing can be written or created, and no lock is
    // shared. Fuzz targets use it so that an input touches no disk.
    void ServeFromMemory(std::string bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        memoryFile_ = std::move(bytes);
    }

    char PathSeparator() const override { return real_->PathSeparator(); }
    std::string ExecutablePath() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return executablePath_ ? *executablePath_ : real_->ExecutablePath();
    }
    std::string AppDataFolder() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return appDataFolder_ ? *appDataFolder_ : real_->AppDataFolder();
    }
    bool PathExists(const std::string& path) override { return InMemory() || real_->PathExists(path); }
    bool IsFolder(const std::string& path) override { return !InMemory() && real_->IsFolder(path); }
    bool CreateFolder(const std::string& path) override { return !InMemory() && real_->CreateFolder(path); }
    std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                                  size_t maxChars) override {
        if (InMemory()) return LookupProfileString(*this, path, section, key, maxChars);
        return real_->ReadProfileString(path, section, key, maxChars);
    }
    std::unique_ptr<InputFile> OpenForRead(const std::string& path) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (memoryFile_) {
                return std::make_unique<ByteInputFile>(std::vector<uint8_t>(memoryFile_->begin(), memoryFile_->end()));
            }
        }
        return real_->OpenForRead(path);
    }
    std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override {
        return InMemory() ? nullptr : real_->OpenForAppend(path);
    }
    std::unique_ptr<AppendFile> CreateForWrite(const std::string& path) override {
        return InMemory() ? nullptr : real_->CreateForWrite(path);
    }
    std::unique_ptr<NamedLock> OpenNamedLock(const std::string& name) override {
        return InMemory() ? nullptr : real_->OpenNamedLock(name);
    }
    LocalTime Now() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_ ? *now_ : real_->Now();
    }
    bool TopLevelWindowExists(const std::string& title) override {
        std::lock_guard<std::mutex> lock(mutex_);
        windowQueries_.push_back(title);
        return windows_.count(title) != 0;
    }

    std::unique_ptr<SleepShutdownHold> HoldOffSleepAndShutdown(std::string& why) override {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (holdRefusal_) {
                why = *holdRefusal_;
                return nullptr;
            }
        }
        NoteHold(true);
        return std::make_unique<NotedHold>(*this);
    }

private:
    class NotedHold : public SleepShutdownHold {
    public:
        explicit NotedHold(FakeSystemServices& owner) : owner_(owner) {}
        ~NotedHold() override { owner_.NoteHold(false); }
        NotedHold(const NotedHold&) = delete;
        NotedHold& operator=(const NotedHold&) = delete;

    private:
        FakeSystemServices& owner_;
    };

    void NoteHold(bool held) {
        std::function<void(bool)> observer;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            holdChanges_.push_back(held);
            observer = holdObserver_;
        }
        if (observer) observer(held);
    }

    bool InMemory() {
        std::lock_guard<std::mutex> lock(mutex_);
        return memoryFile_.has_value();
    }

    std::unique_ptr<SystemServices> real_;
    std::mutex mutex_;
    std::optional<std::string> executablePath_;
    std::optional<std::string> appDataFolder_;
    std::optional<LocalTime> now_;
    std::optional<std::string> memoryFile_;
    std::set<std::string> windows_;
    std::vector<std::string> windowQueries_;
    std::optional<std::string> holdRefusal_;
    std::function<void(bool)> holdObserver_;
    std::vector<bool> holdChanges_;
};

}  // namespace zeltar::test
