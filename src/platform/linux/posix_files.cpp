/*
 * Implements the core's reading and writing interfaces over raw POSIX descriptors. The three open
 * functions return null on failure, and otherwise an object whose Descriptor member closes the
 * file when the object goes away. Reading and appending share one check that admits regular files
 * only, and appending then also waits for an exclusive flock. Creating skips both steps.
 */
#include "platform/linux/posix_files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/retry_with_backoff.h"

namespace zeltar {

namespace {

// Owns one descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

class PosixInputFile : public InputFile {
public:
    explicit PosixInputFile(int fd) : fd_(fd) {}
    uint64_t Size() override {
        struct stat info {};
        // A failed fstat also gives 0, so a caller cannot tell it from an empty file.
        return fstat(fd_.get(), &info) == 0 ? static_cast<uint64_t>(info.st_size) : 0;
    }
    // One read may return less than was asked for, so this loops: with n = 10 and reads of 6 and
    // 4, done goes 0, 6, 10. A result below n means the end of the file or an error.
    size_t Read(void* buffer, size_t n) override {
        auto* out = static_cast<char*>(buffer);
        size_t done = 0;
        while (done < n) {
            const ssize_t got = read(fd_.get(), out + done, n - done);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }
    bool Seek(uint64_t offset) override {
        return lseek(fd_.get(), static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
    }

private:
    Descriptor fd_;
};

class PosixAppendFile : public AppendFile {
public:
    explicit PosixAppendFile(int fd) : fd_(fd) {}
    // On false, part of bytes may already be in the file, as nothing is rolled back.
    bool Append(const std::string& bytes) override {
        size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t put = write(fd_.get(), bytes.data() + done, bytes.size() - done);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) return false;
            done += static_cast<size_t>(put);
        }
        return true;
    }

private:
    Descriptor fd_;
};

// Opens path with flags when it names a regular file; -1 otherwise. The open
// does not wait, as a FIFO would hold it until a peer came; anything that is
// not a regular file is closed again at once, and reads and writes of the
// regular file then wait as usual.
int OpenRegularFile(const std::string& path, int flags) {
    const int fd = open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    struct stat info {};
    const int status = fcntl(fd, F_GETFL);
    // Clearing only O_NONBLOCK from the flags read back keeps O_APPEND in force.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || status < 0 ||
        fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::unique_ptr<InputFile> OpenPosixInputFile(const std::string& path) {
    const int fd = OpenRegularFile(path, O_RDONLY);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixInputFile>(fd);
}

std::unique_ptr<AppendFile> OpenPosixAppendFile(const std::string& path) {
    const int fd = OpenRegularFile(path, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return nullptr;
    // The object owns fd before the wait for the lock, so the null return below closes it too.
    // Closing is also what gives up the flock later.
    auto file = std::make_unique<PosixAppendFile>(fd);
    bool held = false;
    RealClock clock;
    RetryWithBackoff(clock, kBusyFileWaitMs, [&] {
        held = flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Any other errno ends the attempts with held still false.
        return (!held && (errno == EWOULDBLOCK || errno == EINTR)) ? Attempt::kBusy : Attempt::kDone;
    });
    if (!held) return nullptr;
    return file;
}

std::unique_ptr<AppendFile> CreatePosixFile(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO here waits until it has a reader.
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    return std::make_unique<PosixAppendFile>(fd);
}

}  // namespace zeltar
