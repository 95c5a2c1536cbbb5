#include "engine/files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

void (*g_beforeRename)() = nullptr;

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

void SyncFolder(const fs::path& folder) {
    const int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
}

}  // namespace

void SetBeforeRenameHookForTesting(void (*hook)()) {
    g_beforeRename = hook;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const fs::path target(path);
    const fs::path temp = target.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        Log::Error("cannot write " + temp.string() + ": " + std::strerror(errno));
        return false;
    }
    const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    const int savedErrno = errno;
    ::close(fd);
    if (!ok) {
        Log::Error("cannot write " + temp.string() + ": " + std::strerror(savedErrno));
        ::unlink(temp.c_str());
        return false;
    }
    if (g_beforeRename) g_beforeRename();
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        Log::Error("cannot replace " + path + ": " + std::strerror(errno));
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(target.parent_path());
    return true;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    if (!FileExists(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return ss.str();
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

FileSystem::FileSystem(std::string writableDir, std::string readOnlyDir)
    : writableDir_(writableDir.empty() ? DefaultWritableDir() : std::move(writableDir)),
      readOnlyDir_(std::move(readOnlyDir)) {}

std::string FileSystem::DefaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / "fieldforge").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share/fieldforge").string();
    return (fs::temp_directory_path() / "fieldforge").string();
}

void FileSystem::SetWritableDir(std::string dir) {
    writableDir_ = dir.empty() ? DefaultWritableDir() : std::move(dir);
}

bool FileSystem::EnsureWritableDir() const {
    std::error_code ec;
    fs::create_directories(writableDir_, ec);
    if (ec) {
        Log::Error("cannot create the data folder " + writableDir_ + ": " + ec.message());
        return false;
    }
    return true;
}

std::shared_ptr<AsyncRead> FileSystem::ReadAsync(const std::string& path, long long frame) {
    auto r = std::make_shared<AsyncRead>();
    r->path_ = path;
    r->issuedFrame_ = frame;
    pending_.push_back(r);
    return r;
}

void FileSystem::CompleteReads(long long frame) {
    std::vector<std::shared_ptr<AsyncRead>> still;
    for (auto& r : pending_) {
        if (r->issuedFrame_ >= frame) {
            still.push_back(r);
            continue;
        }
        if (auto text = ReadWholeFile(r->path_))
            r->text_ = std::move(*text);
        else
            r->error_ = "file not found: " + r->path_;
        r->done_ = true;
    }
    pending_ = std::move(still);
}

}  // namespace engine
