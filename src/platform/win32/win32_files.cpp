#include "platform/win32/win32_files.h"

#include <windows.h>

#include "base/retry_with_backoff.h"
#include "platform/win32/wide_text.h"

namespace zeltar {

namespace {

// The largest piece that one ReadFile or WriteFile call takes.
constexpr size_t kLargestTransfer = 1u << 30;

class Win32File {
public:
    explicit Win32File(HANDLE handle) : handle_(handle) {}
    ~Win32File() { CloseHandle(handle_); }
    Win32File(const Win32File&) = delete;
    Win32File& operator=(const Win32File&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

class Win32InputFile : public InputFile {
public:
    explicit Win32InputFile(HANDLE handle) : file_(handle) {}
    uint64_t Size() override {
        LARGE_INTEGER size{};
        return GetFileSizeEx(file_.get(), &size) ? static_cast<uint64_t>(size.QuadPart) : 0;
    }
    size_t Read(void* buffer, size_t n) override {
        auto* out = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < n) {
            const size_t piece = n - done < kLargestTransfer ? n - done : kLargestTransfer;
            DWORD got = 0;
            if (!ReadFile(file_.get(), out + done, static_cast<DWORD>(piece), &got, nullptr) || got == 0) break;
            done += got;
        }
        return done;
    }
    bool Seek(uint64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(file_.get(), to, nullptr, FILE_BEGIN) != 0;
    }

private:
    Win32File file_;
};

class Win32AppendFile : public AppendFile {
public:
    explicit Win32AppendFile(HANDLE handle) : file_(handle) {}
    bool Append(const std::string& bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            const size_t rest = bytes.size() - done;
            const size_t piece = rest < kLargestTransfer ? rest : kLargestTransfer;
            DWORD put = 0;
            if (!WriteFile(file_.get(), bytes.data() + done, static_cast<DWORD>(piece), &put, nullptr) || put == 0) {
                return false;
            }
            done += put;
        }
        return true;
    }

private:
    Win32File file_;
};

// A handle to a file on a disk, or INVALID_HANDLE_VALUE: a device (NUL, CON,
// COM1, also when named as a file in a folder) or a pipe is closed again, as
// reading one may wait forever.
HANDLE KeepDiskFile(HANDLE handle) {
    if (handle == INVALID_HANDLE_VALUE || GetFileType(handle) == FILE_TYPE_DISK) return handle;
    CloseHandle(handle);
    return INVALID_HANDLE_VALUE;
}

}  // namespace

std::unique_ptr<InputFile> OpenWin32InputFile(const std::string& path) {
    HANDLE handle = KeepDiskFile(CreateFileW(Utf8ToWide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32InputFile>(handle);
}

std::unique_ptr<AppendFile> OpenWin32AppendFile(const std::string& path) {
    // With only the append right, every write lands at the end of the file.
    // The file is not shared: while another writer has it open, the open is
    // tried again for a while.
    const std::wstring wide = Utf8ToWide(path);
    HANDLE handle = INVALID_HANDLE_VALUE;
    RealClock clock;
    RetryWithBackoff(clock, kBusyFileWaitMs, [&] {
        handle = CreateFileW(wide.c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        return (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) ? Attempt::kBusy
                                                                                             : Attempt::kDone;
    });
    handle = KeepDiskFile(handle);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32AppendFile>(handle);
}

std::unique_ptr<AppendFile> CreateWin32File(const std::string& path) {
    // Others may read it meanwhile: support can watch a trace grow.
    HANDLE handle = CreateFileW(Utf8ToWide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    return std::make_unique<Win32AppendFile>(handle);
}

}  // namespace zeltar
