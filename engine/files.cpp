#include "engine/files.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/stdio_file.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

void (*g_beforeRename)() = nullptr;
FileFaultHook g_readFault;
FileFaultHook g_writeFault;

std::string Reason(int err) {
    return std::strerror(err);
}

}  // namespace

namespace {
FileChangeObserver g_fileChanged;

void Changed(const std::string& path) {
    if (g_fileChanged) g_fileChanged(path);
}
}  // namespace

void SetFileChangeObserver(FileChangeObserver observer) {
    g_fileChanged = std::move(observer);
}

bool RemoveFile(const std::string& path, std::string* error) {
    if (g_writeFault) {
        if (const int err = g_writeFault(path)) {
            if (error) *error = Reason(err);
            return false;
        }
    }
    std::error_code ec;
    const bool removed = fs::remove(path, ec);
    if (ec) {
        if (error) *error = ec.message();
        return false;
    }
    if (removed) Changed(path);
    return true;
}

void SetBeforeRenameHookForTesting(void (*hook)()) {
    g_beforeRename = hook;
}

void SetReadFaultHookForTesting(FileFaultHook hook) {
    g_readFault = std::move(hook);
}

void SetWriteFaultHookForTesting(FileFaultHook hook) {
    g_writeFault = std::move(hook);
}

std::optional<std::string> TryWriteFileAtomically(const std::string& path,
                                                  const std::string& bytes) {
    if (g_writeFault) {
        if (const int err = g_writeFault(path)) return "cannot write " + path + ": " + Reason(err);
    }
    const fs::path target(path);
    // A rename would put a file in place of /dev/full, a pipe or a socket someone gave as path.
    std::error_code statError;
    const fs::file_status status = fs::status(target, statError);
    if (!statError && fs::exists(status) && !fs::is_regular_file(status))
        return "cannot write " + path + ": not a regular file";
    const fs::path temp = target.string() + ".tmp";
    if (const int err = platform::WriteFileDurably(temp.string(), bytes))
        return "cannot write " + temp.string() + ": " + Reason(err);
    if (g_beforeRename) g_beforeRename();
    if (std::rename(temp.c_str(), target.c_str()) != 0) {
        const int renameErrno = errno;
        std::remove(temp.c_str());
        return "cannot replace " + path + ": " + Reason(renameErrno);
    }
    platform::SyncFolder(target.parent_path().string());
    Changed(path);
    return std::nullopt;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes) {
    const auto error = TryWriteFileAtomically(path, bytes);
    if (error) Log::Error(*error);
    return !error;
}

FileRead ReadFile(const std::string& path, std::uintmax_t maxBytes) {
    FileRead r;
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
        r.outcome = FileRead::Outcome::Unreadable;
        r.error = ec.message();
        return r;
    }
    if (!fs::exists(st)) return r;
    if (!fs::is_regular_file(st)) {
        r.outcome = FileRead::Outcome::Unreadable;
        r.error = "not a regular file";
        return r;
    }
    if (g_readFault) {
        if (const int err = g_readFault(path)) {
            r.outcome = FileRead::Outcome::Unreadable;
            r.error = Reason(err);
            return r;
        }
    }
    const std::uintmax_t size = fs::file_size(path, ec);
    if (!ec && size > maxBytes) {
        r.outcome = FileRead::Outcome::TooLarge;
        r.error = std::to_string(size) + " bytes";
        return r;
    }
    errno = 0;
    StdioFile in(path);
    if (!in) {
        r.outcome = FileRead::Outcome::Unreadable;
        r.error = errno ? Reason(errno) : "cannot be opened";
        return r;
    }
    std::string text;
    if (!in.ReadRest(text)) {
        r.outcome = FileRead::Outcome::Unreadable;
        r.error = "read error";
        return r;
    }
    r.outcome = FileRead::Outcome::Ok;
    r.text = std::move(text);
    return r;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    FileRead r = ReadFile(path);
    if (!r.Ok()) return std::nullopt;
    return std::move(r.text);
}

bool FileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

namespace {

std::string FreeAsideName(const std::string& path) {
    std::string candidate = path + ".broken";
    std::error_code ec;
    for (int n = 1; fs::exists(candidate, ec); ++n)
        candidate = path + ".broken" + std::to_string(n);
    return candidate;
}

}  // namespace

std::string Aside::Describe() const {
    return error.empty() ? "kept as " + this->path : "could not move it aside: " + error;
}

Aside MoveAside(const std::string& path) {
    Aside a;
    const std::string name = FreeAsideName(path);
    std::error_code ec;
    fs::rename(path, name, ec);
    if (ec) {
        a.error = ec.message();
    } else {
        a.path = name;
        Changed(path);
    }
    return a;
}

Aside CopyAside(const std::string& path) {
    Aside a;
    const std::string name = FreeAsideName(path);
    // Read and written with the engine's own calls: the library's copy_file goes through its
    // file streams, which bring the C++ locales into the page's program.
    errno = 0;
    StdioFile in(path);
    std::string bytes;
    int err = 0;
    if (!in || !in.ReadRest(bytes))
        err = errno ? errno : EIO;
    else
        err = platform::WriteFileDurably(name, bytes);
    if (err) {
        a.error = Reason(err);
    } else {
        a.path = name;
        Changed(name);
    }
    return a;
}

// ---- BackgroundWriter ----

namespace {
BackgroundWriter::Hook g_beforeBackgroundWrite;
}

struct BackgroundWriter::State {
    using Clock = std::chrono::steady_clock;
    struct Request {
        std::string path;
        std::optional<std::string> bytes;  // none: remove the file
    };
    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable done;
    std::deque<Request> queue;
    std::map<std::string, Clock::time_point> lastDone;  // per path
    bool working = false;  // a request taken from the queue is being done
    bool stop = false;
    int flushing = 0;  // callers waiting in Flush: nothing is held back for them
    std::optional<Clock::time_point> heldUntil;  // the writer sleeps until then
    std::vector<std::string> errors;
    std::thread thread;
    bool threaded = false;

    void Do(const Request& r) {
        if (g_beforeBackgroundWrite) g_beforeBackgroundWrite(r.path, r.bytes ? &*r.bytes : nullptr);
        std::optional<std::string> error;
        if (r.bytes) {
            error = TryWriteFileAtomically(r.path, *r.bytes);
        } else {
            std::string why;
            if (!RemoveFile(r.path, &why)) error = "cannot remove " + r.path + ": " + why;
        }
        if (!error) return;
        std::lock_guard lock(mutex);
        errors.push_back(std::move(*error));
    }

    // The first request whose path may be written now, or the time the earliest one may.
    std::deque<Request>::iterator NextDue(Clock::time_point now, Clock::time_point& due) {
        due = Clock::time_point::max();
        for (auto it = queue.begin(); it != queue.end(); ++it) {
            const auto last = lastDone.find(it->path);
            const Clock::time_point at =
                last == lastDone.end() ? now : last->second + kMinimumInterval;
            if (at <= now || stop || flushing > 0) return it;
            due = std::min(due, at);
        }
        return queue.end();
    }

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [&] { return stop || !queue.empty(); });
            if (queue.empty()) return;  // stopping, and nothing is left
            Clock::time_point due;
            const auto next = NextDue(Clock::now(), due);
            if (next == queue.end()) {
                // Held back: a newer text for the path may still replace it meanwhile.
                heldUntil = due;
                wake.wait_until(lock, due);
                heldUntil.reset();
                continue;
            }
            Request r = std::move(*next);
            queue.erase(next);
            working = true;
            lock.unlock();
            Do(r);
            lock.lock();
            lastDone[r.path] = Clock::now();
            working = false;
            done.notify_all();
        }
    }

    void Ask(Request r) {
        if (!threaded) {
            Do(r);
            return;
        }
        bool wakeNow = true;
        {
            std::lock_guard lock(mutex);
            // What waits for this path is superseded: the newest request decides the file.
            std::erase_if(queue, [&](const Request& q) { return q.path == r.path; });
            // A writer sleeping until a due time that comes before this request's own is left
            // asleep: a caller asking every frame must not wake it every frame.
            if (heldUntil) {
                const auto last = lastDone.find(r.path);
                wakeNow = last == lastDone.end() || last->second + kMinimumInterval < *heldUntil;
            }
            queue.push_back(std::move(r));
        }
        if (wakeNow) wake.notify_one();
    }
};

BackgroundWriter::BackgroundWriter() : state_(std::make_unique<State>()) {
    if (!platform::MayStartThreads()) return;  // every request at once
    try {
        state_->thread = std::thread([s = state_.get()] { s->Run(); });
        state_->threaded = true;
    } catch (const std::system_error&) {
        state_->threaded = false;  // a platform without threads: every request at once
    }
}

BackgroundWriter::~BackgroundWriter() {
    if (!state_->threaded) return;
    {
        std::lock_guard lock(state_->mutex);
        state_->stop = true;
    }
    state_->wake.notify_one();
    state_->thread.join();
}

void BackgroundWriter::Write(const std::string& path, std::string bytes) {
    state_->Ask({path, std::move(bytes)});
}

void BackgroundWriter::Remove(const std::string& path) {
    state_->Ask({path, std::nullopt});
}

void BackgroundWriter::Flush() {
    if (!state_->threaded) return;
    std::unique_lock lock(state_->mutex);
    ++state_->flushing;
    state_->wake.notify_one();
    state_->done.wait(lock, [&] { return state_->queue.empty() && !state_->working; });
    --state_->flushing;
}

std::vector<std::string> BackgroundWriter::TakeErrors() {
    std::lock_guard lock(state_->mutex);
    return std::exchange(state_->errors, {});
}

void BackgroundWriter::SetBeforeWriteHookForTesting(Hook hook) {
    g_beforeBackgroundWrite = std::move(hook);
}

// ---- FolderLock ----

FolderLock FolderLock::Claim(const std::string& folder) {
    FolderLock lock;
    lock.outcome_ = platform::ClaimFolder(folder, lock.fd_, lock.error_);
    return lock;
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      outcome_(std::exchange(other.outcome_, Outcome::Unavailable)),
      error_(std::move(other.error_)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) platform::ReleaseFolder(fd_);
        fd_ = std::exchange(other.fd_, -1);
        outcome_ = std::exchange(other.outcome_, Outcome::Unavailable);
        error_ = std::move(other.error_);
    }
    return *this;
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) platform::ReleaseFolder(fd_);
}

// ---- FileSystem ----

FileSystem::FileSystem(std::string writableDir, std::string readOnlyDir, std::string dataFolderName)
    : readOnlyDir_(std::move(readOnlyDir)), dataFolderName_(std::move(dataFolderName)) {
    SetWritableDir(std::move(writableDir));
}

FileSystem::~FileSystem() = default;

BackgroundWriter& FileSystem::Writer() {
    if (!writer_) writer_ = std::make_unique<BackgroundWriter>();
    return *writer_;
}

std::string FileSystem::DefaultWritableDir(const std::string& dataFolderName) {
    if (dataFolderName.empty() || dataFolderName == "." || dataFolderName == ".." ||
        dataFolderName.find('/') != std::string::npos)
        throw std::invalid_argument("FileSystem::DefaultWritableDir: \"" + dataFolderName +
                                    "\" is no folder name; give the application's own, such as "
                                    "\"my-game\"");
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return (fs::path(xdg) / dataFolderName).string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local/share" / dataFolderName).string();
    return (fs::temp_directory_path() / dataFolderName).string();
}

const std::string& FileSystem::WritableDir() const {
    if (writableDir_.empty())
        throw std::logic_error(
            "FileSystem: no writable folder; set WorldConfig::writableDir, or "
            "WorldConfig::dataFolderName for the user's data folder of the application");
    return writableDir_;
}

void FileSystem::SetWritableDir(std::string dir) {
    if (dir.empty() && !dataFolderName_.empty()) dir = DefaultWritableDir(dataFolderName_);
    if (dir != writableDir_ && claim_) {
        FlushWrites();  // what is under way still belongs to the folder claimed
        claim_.reset();
    }
    writableDir_ = std::move(dir);
}

FolderLock::Outcome FileSystem::ClaimWritableDir() {
    if (!claim_) claim_ = FolderLock::Claim(WritableDir());
    return claim_->Result();
}

std::optional<std::string> FileSystem::TryEnsureWritableDir() const {
    const std::string& dir = WritableDir();
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) return "cannot create the data folder " + dir + ": " + ec.message();
    return std::nullopt;
}

bool FileSystem::EnsureWritableDir() const {
    const auto error = TryEnsureWritableDir();
    if (error) Log::Error(*error);
    return !error;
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
