#include <io.h>
#include <windows.h>

#include <atomic>
#include <cstdio>

#include "base/terminal.h"
#include "device/native_hid_platform.h"
#include "platform/win32/win32_hid_platform.h"

namespace zeltar {

std::unique_ptr<HidPlatform> CreateNativeHidPlatform() { return std::make_unique<Win32HidPlatform>(); }

const char* NativeAccessDeniedHelp() {
    return "Another program holds the mouse's command interface for itself: close it and run the updater again.";
}

namespace {

// Ctrl+C and Ctrl+Break are swallowed, the first one with a note; closing
// the console or logging off cannot be refused and keep the system's
// handling.
std::atomic<bool> noteWritten{false};

BOOL WINAPI NoteHeldInterrupt(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    if (noteWritten.exchange(true)) return TRUE;
    static const char note[] = "\nThe mouse is being written: the updater ends when it is done.\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), note, sizeof note - 1, &written, nullptr);
    return TRUE;
}

}  // namespace

void HoldInterrupts(bool hold) {
    if (hold) noteWritten = false;
    SetConsoleCtrlHandler(NoteHeldInterrupt, hold ? TRUE : FALSE);
}

bool StdinIsTerminal() { return _isatty(_fileno(stdin)) != 0; }

bool StdoutIsTerminal() { return _isatty(_fileno(stdout)) != 0; }

}  // namespace zeltar
