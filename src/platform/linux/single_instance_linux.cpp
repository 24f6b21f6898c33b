// The single-instance lock on Linux: a Unix socket bound to a name in the
// abstract namespace. Only one socket can hold a name, and the kernel frees
// the name when the socket closes, also when its process dies.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "app/single_instance.h"

namespace zeltar {

namespace {

class AbstractSocketLock : public SingleInstanceLock {
public:
    explicit AbstractSocketLock(int fd) : fd_(fd) {}
    ~AbstractSocketLock() override {
        if (fd_ >= 0) close(fd_);
    }

private:
    int fd_;
};

}  // namespace

std::unique_ptr<SingleInstanceLock> AcquireSingleInstance(const std::string& name) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path[0] stays 0: the name lives in the abstract namespace.
    const size_t length = std::min(name.size(), sizeof(address.sun_path) - 1);
    std::memcpy(address.sun_path + 1, name.data(), length);
    const auto addressLength = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);

    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::make_unique<AbstractSocketLock>(-1);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), addressLength) == 0) {
        return std::make_unique<AbstractSocketLock>(fd);
    }
    const int error = errno;
    close(fd);
    if (error == EADDRINUSE) return nullptr;
    return std::make_unique<AbstractSocketLock>(-1);
}

}  // namespace zeltar
