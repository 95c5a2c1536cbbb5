// The native platform (Linux): the window's program, the headless runner, the tests.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/backend/platform/posix.h"
#include "engine/platform.h"

namespace engine::platform {

void ConsoleLine(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}

Reachability SystemReachability() {
    return ReachabilityFromInterfaces();
}

bool MayStartThreads() {
    return true;  // one that cannot start is still told by std::thread's system_error
}

// An exclusive flock(2) on the folder's lock file: the kernel drops it when the process ends,
// however it ends.
FolderLock::Outcome ClaimFolder(const std::string& folder, int& handle, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        error = "cannot create " + folder + ": " + ec.message();
        return FolderLock::Outcome::Unavailable;
    }
    const std::string path = (fs::path(folder) / FolderLock::kFileName).string();
    int fd = ::open(path.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    // A folder that can be read but not written: the lock file of an earlier run still locks.
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot open " + path + ": " + std::strerror(errno);
        return FolderLock::Outcome::Unavailable;
    }
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) {
        handle = fd;
        return FolderLock::Outcome::Owned;
    }
    const int err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) return FolderLock::Outcome::HeldElsewhere;
    error = "cannot lock " + path + ": " + std::strerror(err);
    return FolderLock::Outcome::Unavailable;
}

void ReleaseFolder(int handle) {
    ::close(handle);  // closing the last descriptor releases the lock
}

}  // namespace engine::platform
