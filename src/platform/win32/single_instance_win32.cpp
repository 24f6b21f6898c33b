// The single-instance lock on Windows: a named mutex. The system closes
// the handle, and with the last handle the mutex, when its process ends.
#include <windows.h>

#include "app/single_instance.h"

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

std::wstring Widen(const std::string& utf8) {
    if (utf8.empty()) return std::wstring();
    const int count = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), &wide[0], count);
    return wide;
}

}  // namespace

std::unique_ptr<SingleInstanceLock> AcquireSingleInstance(const std::string& name) {
    // Created without taking ownership: its existence is the mark.
    HANDLE handle = CreateMutexW(nullptr, FALSE, Widen(name).c_str());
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
