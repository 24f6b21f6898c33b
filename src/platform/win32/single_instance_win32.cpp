// The single-instance lock on Windows: a named mutex. The system closes
// the handle, and with the last handle the mutex, when its process ends.
#include <windows.h>

#include "base/single_instance.h"
#include "platform/win32/wide_text.h"

namespace zeltar {

namespace {

class NamedMutexLock : public SingleInstanceLock {
public:
    explicit NamedMutexLock(HANDLE handle) : handle_(handle) {}
    ~NamedMutexLock() override {
        if (handle_ != nullptr) {
            // Never owned (created without ownership): the release fails
            // harmlessly and stays as the exit has always done it; closing
            // the last handle is what removes the mark.
            ReleaseMutex(handle_);
            CloseHandle(handle_);
        }
    }

private:
    HANDLE handle_;
};

}  // namespace

std::unique_ptr<SingleInstanceLock> AcquireSingleInstance(const std::string& name) {
    // Created without taking ownership: its existence is the mark.
    HANDLE handle = CreateMutexW(nullptr, FALSE, Utf8ToWide(name).c_str());
    if (handle != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return nullptr;
    }
    return std::make_unique<NamedMutexLock>(handle);
}

std::string DescribeRunningInstance(const std::string&) {
    // The mutex tells nothing of its holder.
    return "another ZELTAR firmware updater is already running";
}

}  // namespace zeltar
