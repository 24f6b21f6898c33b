#pragma once
// A fresh folder under the system's temp folder for one test, removed with
// everything in it when the object goes. Its name carries the process id
// and a count within the process, and it is made only where nothing stood:
// tests of two build trees running at the same time never share a folder,
// and none removes a folder it did not make.
#include <atomic>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace zeltar::test {

class ScratchFolder {
public:
    ScratchFolder() {
        static std::atomic<unsigned> made{0};
        const auto base = std::filesystem::temp_directory_path();
        const std::string prefix = "zeltar-test-" + std::to_string(ProcessId()) + "-";
        for (int attempt = 0; attempt < 1000; ++attempt) {
            const auto candidate = base / (prefix + std::to_string(made++));
            std::error_code error;
            if (std::filesystem::create_directory(candidate, error)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no scratch folder could be made under " + base.string());
    }
    ~ScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Never ends with a separator.
    std::string Path() const { return path_.string(); }
    // The folder joined with a relative path written with '/', in the platform's form.
    std::string Join(const std::string& relative) const { return (path_ / relative).make_preferred().string(); }

private:
    static long ProcessId() {
#ifdef _WIN32
        return static_cast<long>(_getpid());
#else
        return static_cast<long>(::getpid());
#endif
    }

    std::filesystem::path path_;
};

}  // namespace zeltar::test
