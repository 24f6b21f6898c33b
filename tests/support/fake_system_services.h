#pragma once
// The one SystemServices of the tests. By default it is the platform's
// files, folders, profile lookup, named locks and local time, with a window
// search that only knows the titles the test lists (and notes each query).
// Each test sets what it needs on top: the executable's path or the program
// folder, the data folder, a fixed local time, or one file in memory that
// every path names. ScratchFolder gives a test a folder of its own.
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "base/system_services.h"
#include "base/byte_input_file.h"
#include "package/ini_file.h"

namespace zeltar {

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

private:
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
};

// A fresh folder under the system's temp folder, removed with everything in
// it when the object goes. Path() never ends with a separator.
class ScratchFolder {
public:
    ScratchFolder() {
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const auto candidate = base / ("zeltar-test-" + std::to_string(random()));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) path_ = candidate;
        }
    }
    ~ScratchFolder() {
        std::error_code error;
        if (!path_.empty()) std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string Path() const { return path_.string(); }
    // path joined with the given relative path, in the platform's form.
    std::string Join(const std::string& relative) const { return (path_ / relative).make_preferred().string(); }

private:
    std::filesystem::path path_;
};

}  // namespace zeltar
