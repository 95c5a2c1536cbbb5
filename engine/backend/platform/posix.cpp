// The calls of a POSIX system, which the window's and the headless programs make natively and
// WebAssembly's make through Emscripten's file systems (node's real one, the page's in memory).
#include "engine/backend/platform/posix.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "engine/platform.h"
#include "engine/stdio_file.h"

namespace engine::platform {

namespace {

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

int WriteFileDurably(const std::string& path, const std::string& bytes) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return errno;
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (ok) return 0;
    ::unlink(path.c_str());
    return savedErrno;
}

void SyncFolder(const std::string& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

Reachability ReachabilityFromInterfaces() {
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator("/sys/class/net", ec)) {
        const std::string name = entry.path().filename().string();
        if (name == "lo") continue;
        // Its first word, as a stream's >> reads it.
        StdioFile state((entry.path() / "operstate").string());
        std::string text;
        state.ReadRest(text);
        const size_t begin = text.find_first_not_of(" \t\n\v\f\r");
        const std::string s =
            begin == std::string::npos
                ? std::string()
                : text.substr(begin, text.find_first_of(" \t\n\v\f\r", begin) - begin);
        if (s == "up" || s == "unknown") {
            const bool cellular = name.rfind("wwan", 0) == 0 || name.rfind("rmnet", 0) == 0;
            return cellular ? Reachability::ViaCarrierDataNetwork
                            : Reachability::ViaLocalAreaNetwork;
        }
    }
    return Reachability::NotReachable;
}

}  // namespace engine::platform
