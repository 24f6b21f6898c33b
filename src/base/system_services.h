#pragma once
// The operating-system services that the core needs besides the HID bus:
// files and folders, the INI lookup, the named log lock, local time and the
// search for another program's window. Each platform implements this once
// (src/platform/linux, src/platform/win32); tests may wrap or replace it.
// There is no process-wide instance: each program makes its services where
// it starts and hands them by reference to whatever uses them.
// Text is UTF-8 throughout the core; the Windows layer converts to UTF-16.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace zeltar {

struct LocalTime {
    int month = 1;        // 1..12
    int day = 1;          // 1..31
    int hour = 0;         // 0..23
    int minute = 0;       // 0..59
    int second = 0;       // 0..59
    int millisecond = 0;  // 0..999
};

// A lock shared by every process of the user that opens the same name.
// Release must be called once after every Acquire, on the same thread.
class NamedLock {
public:
    virtual ~NamedLock() = default;
    virtual void Acquire() = 0;
    virtual void Release() = 0;
};

// A file opened for appending and held exclusively until it is destroyed.
class AppendFile {
public:
    virtual ~AppendFile() = default;
    // Appends the bytes at the end of the file; false when not all were written.
    virtual bool Append(const std::string& bytes) = 0;
};

// A file opened for reading in binary, not shared with writers.
class InputFile {
public:
    virtual ~InputFile() = default;
    virtual uint64_t Size() = 0;
    // Reads n bytes from the current position, fewer only at the end of the
    // file or on an error; returns the count read.
    virtual size_t Read(void* buffer, size_t n) = 0;
    // Moves the read position to an absolute offset; false on failure.
    virtual bool Seek(uint64_t offset) = 0;
};

class SystemServices {
public:
    virtual ~SystemServices() = default;

    // Folders. The separator is the platform's ('\\' on Windows, '/' elsewhere).
    virtual char PathSeparator() const = 0;
    // Full path of the running executable, or empty when it cannot be told.
    virtual std::string ExecutablePath() = 0;
    // The per-user folder under which the log lives (Windows: roaming
    // application data; Linux: the XDG state home). Empty when unknown.
    virtual std::string AppDataFolder() = 0;
    virtual bool PathExists(const std::string& path) = 0;
    // True when path names a folder (a link to one included).
    virtual bool IsFolder(const std::string& path) = 0;
    // Creates one folder; failures are ignored by the callers.
    virtual bool CreateFolder(const std::string& path) = 0;

    // INI lookup with the semantics of GetPrivateProfileStringW: the value of
    // key in section, or empty text; at most maxChars characters (UTF-16 units
    // on Windows, code points elsewhere).
    virtual std::string ReadProfileString(const std::string& path, const std::string& section,
                                          const std::string& key, size_t maxChars) = 0;

    virtual std::unique_ptr<InputFile> OpenForRead(const std::string& path) = 0;
    virtual std::unique_ptr<AppendFile> OpenForAppend(const std::string& path) = 0;
    // Creates the file, or empties the one there, and opens it for writing;
    // null on failure. It is not held: others may read it while it grows.
    virtual std::unique_ptr<AppendFile> CreateForWrite(const std::string& path) = 0;
    // Opens the named lock, creating it when no process has it yet; null on failure.
    virtual std::unique_ptr<NamedLock> OpenNamedLock(const std::string& name) = 0;

    virtual LocalTime Now() = 0;

    // True when a top-level window with exactly this title exists.
    virtual bool TopLevelWindowExists(const std::string& title) = 0;
};

// The running platform's services (defined by the platform layer, so only
// front ends, tools and tests call it).
std::unique_ptr<SystemServices> CreatePlatformSystemServices();

// The value of the process's environment variable name, as UTF-8; empty
// when it is not set (defined by the platform layer).
std::string PlatformEnvironmentVariable(const std::string& name);

}  // namespace zeltar
