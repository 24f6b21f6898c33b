/*
 * Provides a lock between processes through flock on a per-user file, and between threads through
 * a mutex. OpenFlockNamedLock derives the path, opens and checks the file, and gives the
 * descriptor to the lock object, which closes it at the end.
 */
#include "platform/linux/flock_named_lock.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zeltar {

namespace {

class FlockNamedLock : public NamedLock {
public:
    explicit FlockNamedLock(int fd) : fd_(fd) {}
    ~FlockNamedLock() override { close(fd_); }

    // flock does not exclude two threads that share one descriptor, so the
    // threads of this process take turns at the gate first.
    void Acquire() override {
        gate_.lock();
        // A signal can interrupt the wait; without the retry the caller would go on without the
        // file lock.
        while (flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    void Release() override {
        // The file lock goes first. If the gate opened earlier, another thread could lock the same
        // descriptor and then lose that lock to this unlock.
        flock(fd_, LOCK_UN);
        gate_.unlock();
    }

private:
    int fd_;
    std::mutex gate_;
};

std::string EnvironmentFolder(const char* variable) {
    const char* value = std::getenv(variable);
    // Relative folders are ignored, as the base-directory rules ask.
    return (value != nullptr && value[0] == '/') ? std::string(value) : std::string();
}

}  // namespace

std::string NamedLockFilePath(const std::string& name) {
    const std::string runtime = EnvironmentFolder("XDG_RUNTIME_DIR");
    if (!runtime.empty()) return runtime + "/" + name + ".lock";
    std::string temp = EnvironmentFolder("TMPDIR");
    if (temp.empty()) temp = "/tmp";
    return temp + "/" + name + "." + std::to_string(getuid()) + ".lock";
}

int OpenOwnLockFile(const std::string& path) {
    // O_CLOEXEC keeps a program started from this process from inheriting the descriptor and
    // holding the lock longer.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return -1;
    }
    return fd;
}

std::unique_ptr<NamedLock> OpenFlockNamedLock(const std::string& name) {
    const int fd = OpenOwnLockFile(NamedLockFilePath(name));
    if (fd < 0) return nullptr;
    return std::make_unique<FlockNamedLock>(fd);
}

}  // namespace zeltar
