#pragma once
// System services for the fuzz targets: every path opens the same bytes held
// in memory, nothing is written, no lock is shared and time stands still, so
// that an input behaves the same on every run and touches no disk.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/system_services.h"
#include "package/byte_input_file.h"
#include "package/ini_file.h"

namespace zeltar::fuzz {

class MemorySystem : public SystemServices {
public:
    explicit MemorySystem(std::string fileBytes = std::string()) : fileBytes_(std::move(fileBytes)) {}

    char PathSeparator() const override { return '/'; }
    std::string ExecutablePath() override { return "/fuzz/updater"; }
    std::string AppDataFolder() override { return std::string(); }
    bool PathExists(const std::string&) override { return true; }
    bool CreateFolder(const std::string&) override { return false; }
    std::string ReadProfileString(const std::string& path, const std::string& section, const std::string& key,
                                  size_t maxChars) override {
        return LookupProfileString(*this, path, section, key, maxChars);
    }
    std::unique_ptr<InputFile> OpenForRead(const std::string&) override {
        return std::make_unique<ByteInputFile>(std::vector<uint8_t>(fileBytes_.begin(), fileBytes_.end()));
    }
    std::unique_ptr<AppendFile> OpenForAppend(const std::string&) override { return nullptr; }
    std::unique_ptr<NamedLock> OpenNamedLock(const std::string&) override { return nullptr; }
    LocalTime Now() override { return LocalTime(); }
    bool TopLevelWindowExists(const std::string&) override { return false; }

private:
    std::string fileBytes_;
};

// Installs services for the lifetime of the object.
class ScopedInstall {
public:
    explicit ScopedInstall(SystemServices& services) : previous_(InstalledSystem()) { InstallSystem(&services); }
    ~ScopedInstall() { InstallSystem(previous_); }
    ScopedInstall(const ScopedInstall&) = delete;
    ScopedInstall& operator=(const ScopedInstall&) = delete;

private:
    SystemServices* previous_;
};

}  // namespace zeltar::fuzz
