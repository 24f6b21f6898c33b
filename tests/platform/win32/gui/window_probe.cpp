// Tells the GUI tests what pixels do not show about the top-level window
// whose title is given on the command line, one fact per line:
//   style 0x90000048
//   exstyle 0x00040000
//   foreground 1        (or 0: whether it, or a window it owns, is the foreground window)
//   text <the text of one child control>
//   progress <the progress control's position>  for a progress control shown
//   focus <the text of the control with the keyboard's focus>  when one has it
// The window is the topmost visible one with that title (a message box of
// the program may carry it too), else a hidden one without an owner.
// With --ping first, it sends the window WM_NULL every few milliseconds,
// each given 50 ms to be answered, until the window has gone (after it was
// found, within 60 s), and prints
//   pings <count> slowest <ms> late <count of unanswered pings>
// exit code 1 when a ping went unanswered or none was sent.
// With --query-end-session first, it asks the window whether the session
// may end (WM_QUERYENDSESSION, as the system asks at shut down) and prints
//   endsession 1        (or 0 for a refusal)
// With --dpi-changed DPI first, it tells the window that it is now on a
// monitor of DPI (WM_DPICHANGED, as the system does when the window moves
// to another monitor or the scale changes), suggesting its present place,
// and prints
//   dpichanged <the window's result>
// Exit code 1 when no window has that title.
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>

#include <cstdio>
#include <string>

namespace {

std::string Utf8(const std::wstring& text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string result(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &result[0], size, nullptr, nullptr);
    return result;
}

BOOL CALLBACK PrintChildText(HWND child, LPARAM) {
    wchar_t text[512] = L"";
    GetWindowTextW(child, text, static_cast<int>(sizeof text / sizeof text[0]));
    if (text[0] != L'\0') std::printf("text %s\n", Utf8(text).c_str());
    wchar_t className[64] = L"";
    GetClassNameW(child, className, static_cast<int>(sizeof className / sizeof className[0]));
    if (lstrcmpiW(className, PROGRESS_CLASSW) == 0 && IsWindowVisible(child)) {
        std::printf("progress %ld\n", static_cast<long>(SendMessageW(child, PBM_GETPOS, 0, 0)));
    }
    return TRUE;
}

struct TitleSearch {
    const wchar_t* title;
    HWND visible = nullptr;
    HWND unownedHidden = nullptr;
};

BOOL CALLBACK MatchTitle(HWND window, LPARAM parameter) {
    auto* search = reinterpret_cast<TitleSearch*>(parameter);
    wchar_t text[256] = L"";
    GetWindowTextW(window, text, 256);
    if (lstrcmpW(text, search->title) != 0) return TRUE;
    if (IsWindowVisible(window)) {
        search->visible = window;
        return FALSE;
    }
    if (search->unownedHidden == nullptr && GetWindow(window, GW_OWNER) == nullptr) search->unownedHidden = window;
    return TRUE;
}

// Top-level windows come in z-order, the topmost first.
HWND FindTitled(const wchar_t* title) {
    TitleSearch search{title};
    EnumWindows(&MatchTitle, reinterpret_cast<LPARAM>(&search));
    return search.visible != nullptr ? search.visible : search.unownedHidden;
}

// The program's window: the one with the title that nothing owns, shown or not.
HWND FindUnowned(const wchar_t* title) {
    HWND window = FindTitled(title);
    while (window != nullptr && GetWindow(window, GW_OWNER) != nullptr) window = GetWindow(window, GW_OWNER);
    return window;
}

constexpr UINT kPingTimeoutMs = 50;
constexpr DWORD kPingIntervalMs = 10;
constexpr DWORD kFindDeadlineMs = 60000;

int Ping(const wchar_t* title) {
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    const DWORD started = GetTickCount();
    long pings = 0;
    long late = 0;
    double slowest = 0;
    bool found = false;
    DWORD foundAt = 0;
    for (;;) {
        HWND window = FindUnowned(title);
        if (window == nullptr) {
            if (found || GetTickCount() - started > kFindDeadlineMs) break;
            Sleep(kPingIntervalMs);
            continue;
        }
        if (!found) foundAt = GetTickCount();
        found = true;
        LARGE_INTEGER before{}, after{};
        QueryPerformanceCounter(&before);
        DWORD_PTR answer = 0;
        const LRESULT answered = SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, kPingTimeoutMs, &answer);
        QueryPerformanceCounter(&after);
        if (answered == 0 && !IsWindow(window)) break;  // it went while asked
        ++pings;
        const double ms = 1000.0 * static_cast<double>(after.QuadPart - before.QuadPart) /
                          static_cast<double>(frequency.QuadPart);
        if (answered == 0) {
            ++late;
            std::fprintf(stderr, "no answer within %u ms, %lu ms after the window was found\n", kPingTimeoutMs,
                         static_cast<unsigned long>(GetTickCount() - foundAt));
        }
        if (ms > slowest) slowest = ms;
        Sleep(kPingIntervalMs);
    }
    std::printf("pings %ld slowest %.1f late %ld\n", pings, slowest, late);
    return pings > 0 && late == 0 ? 0 : 1;
}

// Sends WM_DPICHANGED as the system would. Its suggested rectangle is read
// through the pointer in the window's own process, so it is written there.
int SendDpiChanged(HWND window, int dpi) {
    RECT suggested{};
    GetWindowRect(window, &suggested);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId);
    if (process == nullptr) return 1;
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    int status = 1;
    DWORD_PTR answer = 0;
    if (remote != nullptr && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr) &&
        SendMessageTimeoutW(window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                            SMTO_ABORTIFHUNG, 10000, &answer) != 0) {
        std::printf("dpichanged %lu\n", static_cast<unsigned long>(answer));
        status = 0;
    }
    if (remote != nullptr) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return status;
}

}  // namespace

int main() {
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const bool queryEndSession =
        arguments != nullptr && count == 3 && std::wstring(arguments[1]) == L"--query-end-session";
    const bool dpiChanged = arguments != nullptr && count == 4 && std::wstring(arguments[1]) == L"--dpi-changed";
    const bool ping = arguments != nullptr && count == 3 && std::wstring(arguments[1]) == L"--ping";
    if (arguments == nullptr || (count != 2 && !queryEndSession && !dpiChanged && !ping)) {
        std::fprintf(stderr, "usage: zeltar_window_probe [--query-end-session | --dpi-changed DPI | --ping] TITLE\n");
        return 2;
    }
    if (ping) return Ping(arguments[2]);
    HWND window = FindTitled(arguments[count - 1]);
    if (window == nullptr) return 1;
    if (dpiChanged) return SendDpiChanged(window, _wtoi(arguments[2]));
    if (queryEndSession) {
        DWORD_PTR answer = 0;
        if (SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &answer) == 0) return 1;
        std::printf("endsession %d\n", answer != 0 ? 1 : 0);
        return 0;
    }
    std::printf("style 0x%08lX\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_STYLE)));
    std::printf("exstyle 0x%08lX\n", static_cast<unsigned long>(GetWindowLongW(window, GWL_EXSTYLE)));
    HWND foreground = GetForegroundWindow();
    const bool inFront = foreground != nullptr && (foreground == window || GetWindow(foreground, GW_OWNER) == window);
    std::printf("foreground %d\n", inFront ? 1 : 0);
    EnumChildWindows(window, &PrintChildText, 0);
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    if (GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread) && thread.hwndFocus != nullptr &&
        IsChild(window, thread.hwndFocus)) {
        wchar_t text[256] = L"";
        GetWindowTextW(thread.hwndFocus, text, 256);
        std::printf("focus %s\n", Utf8(text).c_str());
    }
    return 0;
}
