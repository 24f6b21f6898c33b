#pragma once
// A SystemServices for tests: real files, folders, profile lookup and named
// locks of the platform, but a program folder, a data folder and a local
// time that the test sets, and a window search that only knows the titles
// the test lists. ScopedSystem installs one for the length of a scope.
#include <filesystem>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "base/system_services.h"

namespace zeltar {

class FakeSystemServices : public SystemServices {
public:
    FakeSystemServices() : real_(CreatePlatformSystemServices()) {}

    // The executable seems to lie in folder (which must not end with a separator).
    void SetProgramFolder(const std::string& folder) {
        std::lock_guard<std::mutex> lock(mutex_);
        executablePath_ = folder + real_->PathSeparator() + "updater.exe";
    }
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

    char PathSeparator() const override { return real_->PathSeparator(); }
    std::string ExecutablePath() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return executablePath_;
    }
    std::string AppDataFolder() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return appDataFolder_;
    }
    bool PathExists(const std::string& path) override { return real_->PathExists(path); }
    bool CreateFolder(const std::string& path) override { return real_->CreateFolder(path); }
    std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                                  size_t maxChars) override {
        return real_->ReadProfileString(path, section, key, maxChars);
    }
    std::unique_ptr<InputFile> OpenForRead(const std::string& path) override { return real_->OpenForRead(path); }
    std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) override {
        return real_->OpenForAppend(path);
    }
    std::unique_ptr<NamedLock> OpenNamedLock(const std::string& name) override { return real_->OpenNamedLock(name); }
    LocalTime Now() override {
        std::lock_guard<std::mutex> lock(mutex_);
        return now_;
    }
    bool TopLevelWindowExists(const std::string& title) override {
        std::lock_guard<std::mutex> lock(mutex_);
        return windows_.count(title) != 0;
    }

private:
    std::unique_ptr<SystemServices> real_;
    std::mutex mutex_;
    std::string executablePath_;
    std::string appDataFolder_;
    LocalTime now_;
    std::set<std::string> windows_;
};

// Installs services for one scope and puts the previous ones back.
class ScopedSystem {
public:
    explicit ScopedSystem(SystemServices& services) : previous_(InstalledSystem()) { InstallSystem(&services); }
    ~ScopedSystem() { InstallSystem(previous_); }
    ScopedSystem(const ScopedSystem&) = delete;
    ScopedSystem& operator=(const ScopedSystem&) = delete;

private:
    SystemServices* previous_;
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
