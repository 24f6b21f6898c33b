/*
 * Starts a program with its output and error streams sent to a file, waits for it and hands back
 * its exit code. Start stores a platform-specific Handle in handle_, and Wait takes the code,
 * frees the handle and clears the pointer, so a second Wait returns -1 at once. RunProgram joins
 * the two steps and then reads the file. The Windows and POSIX halves keep the same contract.
 */
#include "support/child_process.h"

#include <cerrno>
#include <memory>

#include "base/system_services.h"
#include "base/whole_file.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win32/wide_text.h"
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zeltar::test {

std::string SiblingProgram(const std::string& name) {
    std::unique_ptr<SystemServices> system = CreatePlatformSystemServices();
    const std::string self = system->ExecutablePath();
    // Keeps the folder with its separator. Without a separator rfind gives npos, npos + 1 wraps to
    // 0, and the bare name remains.
    std::string path = self.substr(0, self.rfind(system->PathSeparator()) + 1) + name;
#ifdef _WIN32
    path += ".exe";
#endif
    return path;
}

#ifdef _WIN32

struct ChildProcess::Handle {
    PROCESS_INFORMATION info{};
};

namespace {
// One argument quoted for the command line of a Windows program.
std::wstring Quote(const std::wstring& arg) {
    std::wstring quoted = L"\"";
    size_t backslashes = 0;
    for (wchar_t c : arg) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        // Backslashes are special only before a quote. There they are doubled and one more escapes
        // the quote, so \" becomes \\\"; elsewhere they stay as they are.
        quoted.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, L'\\');
    return quoted + L"\"";
}
}  // namespace

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& outputPath) {
    // TRUE makes the file handle inheritable; without it the child could not write to it.
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE output = CreateFileW(Utf8ToWide(outputPath).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (output == INVALID_HANDLE_VALUE) return false;
    std::wstring commandLine = Quote(Utf8ToWide(program));
    for (const std::string& arg : args) commandLine += L" " + Quote(Utf8ToWide(arg));
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = output;
    startup.hStdError = output;
    auto handle = std::make_unique<Handle>();
    // CreateProcessW may write into the command line, so it gets the string's own buffer and not a
    // constant.
    const BOOL started = CreateProcessW(Utf8ToWide(program).c_str(), &commandLine[0], nullptr, nullptr, TRUE, 0,
                                        nullptr, nullptr, &startup, &handle->info);
    // The child has its own inherited copy, so this one is closed whether or not the start
    // succeeded.
    CloseHandle(output);
    if (!started) return false;
    handle_ = handle.release();
    return true;
}

int ChildProcess::Wait() {
    if (handle_ == nullptr) return -1;
    WaitForSingleObject(handle_->info.hProcess, INFINITE);
    DWORD code = 0;
    // The code must be fetched before the process handle is closed.
    const bool known = GetExitCodeProcess(handle_->info.hProcess, &code) != 0;
    CloseHandle(handle_->info.hProcess);
    CloseHandle(handle_->info.hThread);
    delete handle_;
    handle_ = nullptr;
    return known ? static_cast<int>(code) : -1;
}

#else

struct ChildProcess::Handle {
    pid_t pid = -1;
};

bool ChildProcess::Start(const std::string& program, const std::vector<std::string>& args,
                         const std::string& outputPath) {
    std::vector<std::string> all{program};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of all, which must not grow or change until the spawn is
    // done.
    for (std::string& arg : all) argv.push_back(&arg[0]);
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // The actions run in the order added: descriptor 1 must already be the file when 2 is made a
    // copy of it.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int result = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number itself and does not report through errno.
    if (result != 0) return false;
    handle_ = new Handle{pid};
    return true;
}

int ChildProcess::Wait() {
    if (handle_ == nullptr) return -1;
    int status = 0;
    pid_t done = -1;
    // A signal can interrupt the wait while the child still runs, so EINTR means wait again.
    do {
        done = waitpid(handle_->pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    delete handle_;
    handle_ = nullptr;
    // A child ended by a signal has no exit code and gives -1.
    return (done > 0 && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

#endif

// Blocks until a child still running has ended, so none outlives its object.
ChildProcess::~ChildProcess() { Wait(); }

int RunProgram(const std::string& program, const std::vector<std::string>& args, const std::string& outputPath,
               std::string& output) {
    ChildProcess child;
    if (!child.Start(program, args, outputPath)) return -1;
    // The wait comes before the read so that the child has finished writing. If the start fails,
    // output keeps its old content.
    const int code = child.Wait();
    output = ReadFileBytes(outputPath);
    return code;
}

std::string ReadFileBytes(const std::string& path) {
    std::string bytes;
    ReadWholeFile(path, bytes, kNoSizeLimit);
    return bytes;
}

}  // namespace zeltar::test
