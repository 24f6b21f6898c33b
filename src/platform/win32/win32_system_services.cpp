#include "platform/win32/win32_system_services.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "platform/win32/event_named_lock.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_files.h"

namespace zeltar {

namespace {
// The longest path that the module-path query is allowed to grow to.
constexpr DWORD kLongestPath = 32768;

struct TitleSearch {
    std::wstring title;
    bool found;
};

// Reads the title that the window keeps, as FindWindowW does, without a
// message to its thread (which may not be answering), and compares it
// character for character. Stops the enumeration at the first match.
BOOL CALLBACK HasExactTitle(HWND window, LPARAM searchParam) {
    auto& search = *reinterpret_cast<TitleSearch*>(searchParam);
    // Room for one character more than the title: a longer title is read
    // as longer, never cut to an equal one.
    std::vector<wchar_t> text(search.title.size() + 2, L'\0');
    const int length = InternalGetWindowText(window, text.data(), static_cast<int>(text.size()));
    if (length != static_cast<int>(search.title.size())) return TRUE;
    if (!std::equal(search.title.begin(), search.title.end(), text.begin())) return TRUE;
    search.found = true;
    return FALSE;
}
}  // namespace

std::string Win32SystemServices::ExecutablePath() {
    // A path cut to fit the buffer would name the wrong folder, so the buffer
    // grows until the whole path fits.
    for (DWORD size = MAX_PATH; size <= kLongestPath; size *= 2) {
        std::vector<wchar_t> buffer(size);
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), size);
        if (length == 0) return std::string();
        if (length < size) return WideToUtf8(std::wstring(buffer.data(), length));
    }
    return std::string();
}

std::string Win32SystemServices::AppDataFolder() {
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetSpecialFolderPathW(nullptr, buffer, CSIDL_APPDATA, FALSE)) return std::string();
    return WideToUtf8(buffer);
}

bool Win32SystemServices::PathExists(const std::string& path) {
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(Utf8ToWide(path).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

bool Win32SystemServices::IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Utf8ToWide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32SystemServices::CreateFolder(const std::string& path) {
    return CreateDirectoryW(Utf8ToWide(path).c_str(), nullptr) != 0;
}

std::string Win32SystemServices::ReadProfileString(const std::string& path, const std::string& section,
                                                   const std::string& key, size_t maxChars) {
    std::vector<wchar_t> buffer(maxChars + 1, L'\0');
    const DWORD length = GetPrivateProfileStringW(Utf8ToWide(section).c_str(), Utf8ToWide(key).c_str(), L"",
                                                  buffer.data(), static_cast<DWORD>(buffer.size()),
                                                  Utf8ToWide(path).c_str());
    return WideToUtf8(std::wstring(buffer.data(), length));
}

std::unique_ptr<InputFile> Win32SystemServices::OpenForRead(const std::string& path) {
    return OpenWin32InputFile(path);
}

std::unique_ptr<AppendFile> Win32SystemServices::OpenForAppend(const std::string& path) {
    return OpenWin32AppendFile(path);
}

std::unique_ptr<AppendFile> Win32SystemServices::CreateForWrite(const std::string& path) { return CreateWin32File(path); }

std::unique_ptr<NamedLock> Win32SystemServices::OpenNamedLock(const std::string& name) {
    return OpenEventNamedLock(name);
}

LocalTime Win32SystemServices::Now() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    LocalTime time;
    time.month = now.wMonth;
    time.day = now.wDay;
    time.hour = now.wHour;
    time.minute = now.wMinute;
    time.second = now.wSecond;
    time.millisecond = now.wMilliseconds;
    return time;
}

bool Win32SystemServices::TopLevelWindowExists(const std::string& title) {
    // FindWindowW ignores letter case; the title must match exactly.
    TitleSearch search{Utf8ToWide(title), false};
    EnumWindows(HasExactTitle, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::unique_ptr<SystemServices> CreatePlatformSystemServices() { return std::make_unique<Win32SystemServices>(); }

std::string PlatformEnvironmentVariable(const std::string& name) {
    const wchar_t* value = _wgetenv(Utf8ToWide(name).c_str());
    return value != nullptr ? WideToUtf8(value) : "";
}

}  // namespace zeltar
