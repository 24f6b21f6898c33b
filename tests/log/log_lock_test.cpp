#include <memory>
#include <regex>

#include "support/child_process.h"
#include "support/scratch_folder_fixture.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/linux/flock_named_lock.h"
#include "support/scoped_env.h"
#endif

namespace zeltar::test {
namespace {

// Several processes append through their own CLOG to the same file at once:
// every line arrives whole, once, and in its writer's order.
void ExpectWritersLoseAndMixNoLine() {
    constexpr int kWriters = 4;
    constexpr int kLines = 250;
    ScratchFolder folder;
    const std::string logPath = folder.Join("shared.log");
    const std::string helper = SiblingProgram("zeltar_log_writer");

    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<ChildProcess>());
        ASSERT_TRUE(writers.back()->Start(helper, {logPath, std::to_string(w), std::to_string(kLines)},
                                          folder.Join("writer" + std::to_string(w) + ".out")))
            << helper;
    }
    for (auto& writer : writers) EXPECT_EQ(writer->Wait(), 0);

    const std::regex layout(R"(\[[ \d]{2}-[ \d]{2} [ \d]{2}:[ \d]{2}:[ \d]{2}\.[ \d]{3}\],(\[-?\d+\],)?)"
                            R"(\[writer\](\d+) (\d{5}) ([a-z]{300}))");
    const std::vector<std::string> records = SplitRecords(ReadFileBytes(logPath));
    ASSERT_EQ(records.size(), static_cast<size_t>(kWriters * kLines + 1));
    EXPECT_EQ(records[0], "");
    std::vector<int> next(kWriters, 0);
    for (size_t r = 1; r < records.size(); ++r) {
        std::smatch match;
        ASSERT_TRUE(std::regex_match(records[r], match, layout)) << "record " << r << ": " << records[r];
        const int writer = std::stoi(match[2]);
        ASSERT_TRUE(writer >= 0 && writer < kWriters);
        EXPECT_EQ(std::stoi(match[3]), next[writer]++);
        EXPECT_EQ(match[4].str(), std::string(300, static_cast<char>('a' + writer)));
    }
    for (int w = 0; w < kWriters; ++w) EXPECT_EQ(next[w], kLines) << "writer " << w;
}

TEST(LogLock, ProcessesWritingAtOnceLoseAndMixNoLine) { ExpectWritersLoseAndMixNoLine(); }

// Without the named lock the writers take turns at the file itself: one that
// finds the file held waits for it rather than dropping its line.
TEST(LogLock, WithoutTheNamedLockProcessesStillLoseAndMixNoLine) {
#ifdef _WIN32
    // Another kind of object under the lock's name: the writers cannot open the event.
    HANDLE squatter = CreateMutexW(nullptr, FALSE, L"MouseLogWrite");
    ASSERT_NE(squatter, nullptr);
    ASSERT_NE(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << "the log lock is in use";
    ExpectWritersLoseAndMixNoLine();
    CloseHandle(squatter);
#else
    // A folder where the lock file would be.
    ScratchFolder runtime;
    ScopedEnv runtimeFolder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    ASSERT_EQ(mkdir(NamedLockFilePath(kLogLockName).c_str(), 0700), 0);
    ASSERT_FALSE(OpenFlockNamedLock(kLogLockName));
    ExpectWritersLoseAndMixNoLine();
#endif
}

#ifndef _WIN32
// True when another open of the lock file can take the flock at once.
bool LockFileIsFree(const std::string& name) {
    const int fd = open(NamedLockFilePath(name).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
    close(fd);
    return free;
}

TEST(LogLock, ALockHeldByAnotherProcessIsTakenAndFreedWhenItsHolderDies) {
    const std::string name = "MouseLogWrite-test-" + std::to_string(getpid());
    int toParent[2];
    int toChild[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(toChild), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the lock, says so, waits for the word and dies without releasing.
        std::unique_ptr<NamedLock> lock = OpenFlockNamedLock(name);
        if (!lock) _exit(3);
        lock->Acquire();
        char byte = 1;
        if (write(toParent[1], &byte, 1) != 1) _exit(4);
        if (read(toChild[0], &byte, 1) != 1) _exit(5);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(toParent[0], &byte, 1), 1);
    EXPECT_FALSE(LockFileIsFree(name));
    ASSERT_EQ(write(toChild[1], &byte, 1), 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(LockFileIsFree(name));

    std::unique_ptr<NamedLock> lock = OpenFlockNamedLock(name);
    ASSERT_TRUE(lock);
    lock->Acquire();
    lock->Release();
    for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
    unlink(NamedLockFilePath(name).c_str());
}

TEST(LogLock, TheLockFileIsPrivateAndNeverFollowsALink) {
    const std::string name = "MouseLogWrite-test-mode-" + std::to_string(getpid());
    const std::string path = NamedLockFilePath(name);
    {
        std::unique_ptr<NamedLock> lock = OpenFlockNamedLock(name);
        ASSERT_TRUE(lock);
    }
    struct stat info {};
    ASSERT_EQ(lstat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    unlink(path.c_str());

    ScratchFolder folder;
    ASSERT_EQ(symlink(folder.Join("target").c_str(), path.c_str()), 0);
    EXPECT_FALSE(OpenFlockNamedLock(name));
    EXPECT_FALSE(std::ifstream(folder.Join("target")).good());
    unlink(path.c_str());
}
#endif

}  // namespace
}  // namespace zeltar::test
