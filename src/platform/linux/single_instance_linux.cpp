// The single-instance lock on Linux: an exclusive flock on a file in the
// user's own runtime folder (the named-lock folder of flock_named_lock.h).
// Each user has a lock of their own, so no other user can take it first and
// keep this user's updater from running; one user at a time is the most that
// can reach the mouse anyway, as the udev rule lets only the seat's user at
// it. The kernel drops the flock when its holder dies, however it dies. The
// holder writes its process number into the file, for the refusal to name.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "base/single_instance.h"
#include "platform/linux/flock_named_lock.h"

namespace zeltar {

namespace {

class FlockInstanceLock : public SingleInstanceLock {
public:
    explicit FlockInstanceLock(int fd) : fd_(fd) {}
    ~FlockInstanceLock() override {
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_;
};

// The holder's process number as it wrote it, or 0 when none can be read.
long ReadHolder(int fd) {
    char digits[24] = {};
    const ssize_t got = pread(fd, digits, sizeof digits - 1, 0);
    if (got <= 0) return 0;
    char* end = nullptr;
    const long pid = std::strtol(digits, &end, 10);
    return (end != digits && pid > 0) ? pid : 0;
}

void WriteHolder(int fd) {
    const std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd, 0) == 0) (void)!pwrite(fd, pid.data(), pid.size(), 0);
}

}  // namespace

std::unique_ptr<SingleInstanceLock> AcquireSingleInstance(const std::string& name) {
    const int fd = OpenOwnLockFile(NamedLockFilePath(name));
    // A lock file that cannot be had safely (another user's file squatting
    // the name in a shared temp folder) must not stop the program.
    if (fd < 0) return std::make_unique<FlockInstanceLock>(-1);
    int result = 0;
    while ((result = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        WriteHolder(fd);
        return std::make_unique<FlockInstanceLock>(fd);
    }
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return nullptr;
    return std::make_unique<FlockInstanceLock>(-1);
}

std::string DescribeRunningInstance(const std::string& name) {
    std::string text = "another ZELTAR firmware updater of this user is already running";
    const int fd = OpenOwnLockFile(NamedLockFilePath(name));
    if (fd < 0) return text;
    const long holder = ReadHolder(fd);
    close(fd);
    if (holder > 0) text += " (process " + std::to_string(holder) + ")";
    return text;
}

}  // namespace zeltar
