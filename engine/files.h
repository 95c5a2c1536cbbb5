// Files: the writable data folder (saves, preferences), the read-only data folder (shipped
// assets) and asynchronous reads that complete on a later frame.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over
/// path, so a crash leaves either the old or the new file. A path that holds something other
/// than a regular file (a device, a folder) is refused, never replaced. Nothing on success,
/// else the reason.
std::optional<std::string> TryWriteFileAtomically(const std::string& path,
                                                  const std::string& bytes);
/// TryWriteFileAtomically that logs the failure; false when the file was not written.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

/// What reading a whole file found. Unreadable means the file is there but could not be read
/// (no permission, not a regular file, an I/O error): unlike an absent file it must never be
/// written over with defaults.
struct FileRead {
    enum class Outcome { Ok, Absent, Unreadable, TooLarge };
    Outcome outcome = Outcome::Absent;
    std::string text;   // Ok only
    std::string error;  // Unreadable: why; TooLarge: the size found
    bool Ok() const { return outcome == Outcome::Ok; }
};
/// Reads the whole file; a file of more than maxBytes is not read (TooLarge).
FileRead ReadFile(const std::string& path, std::uintmax_t maxBytes = UINTMAX_MAX);
/// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

/// Moves a file that cannot be used aside, to the first free name of "X.broken", "X.broken1",
/// ..., so that nothing is ever overwritten. The name it went to, or the reason it could not.
struct Aside {
    std::string path;   // where the file is now (empty when the move failed)
    std::string error;  // why the move failed
    /// "kept as X.broken" or "could not move it aside: ...", for log lines.
    std::string Describe() const;
};
Aside MoveAside(const std::string& path);
/// As MoveAside, but copies: the original stays where it is.
Aside CopyAside(const std::string& path);

/// Removes a file. True when it is gone (or was never there); else false with the reason.
bool RemoveFile(const std::string& path, std::string* error = nullptr);

/// Called after every change that reaches a file (an atomic write, a move aside, a removal),
/// on the thread that made it: a platform whose files live in memory until they are flushed
/// to lasting storage (a browser's) flushes them. Set it before any file is written.
using FileChangeObserver = std::function<void(const std::string& path)>;
void SetFileChangeObserver(FileChangeObserver observer);

/// For the crash test: when set, WriteFileAtomically calls it after the temporary file is
/// complete and before the rename.
void SetBeforeRenameHookForTesting(void (*hook)());
/// For tests of a hostile disk: when set, a read or a write (or a removal) of a path fails with
/// the errno that the hook answers for it (0: the operation goes ahead).
using FileFaultHook = std::function<int(const std::string& path)>;
void SetReadFaultHookForTesting(FileFaultHook hook);
void SetWriteFaultHookForTesting(FileFaultHook hook);

/// Atomic writes made on a thread of their own, so that a caller who writes often (a file
/// kept after every move) does not wait for the disk. Each write is TryWriteFileAtomically, so
/// a crash still leaves the old or the new file. What is asked for one path is done in order,
/// and a request waiting for its turn gives way to a newer one for the same path: only the
/// last text of a file matters. One path is written at most once per kMinimumInterval: a text
/// asked for sooner waits for the rest of it (and may be superseded meanwhile), so a caller
/// that writes far more often than a player moves costs one write per interval, not one per
/// call; Flush and the destructor hold nothing back. Where no thread can be started, each
/// request is done at once.
class BackgroundWriter {
  public:
    static constexpr std::chrono::milliseconds kMinimumInterval{50};

    BackgroundWriter();
    /// Finishes everything asked, then stops.
    ~BackgroundWriter();
    BackgroundWriter(const BackgroundWriter&) = delete;
    BackgroundWriter& operator=(const BackgroundWriter&) = delete;

    void Write(const std::string& path, std::string bytes);
    /// Removes the file (an absent one is no failure).
    void Remove(const std::string& path);
    /// Waits until everything asked so far is done.
    void Flush();
    /// The reasons of the requests that failed since the last call, oldest first.
    std::vector<std::string> TakeErrors();

    /// For the crash test: called on the writer's thread right before each write (with the
    /// bytes) and each removal (with nullptr).
    using Hook = std::function<void(const std::string& path, const std::string* bytes)>;
    static void SetBeforeWriteHookForTesting(Hook hook);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

/// One process's claim on a folder: an exclusive flock(2) on the file kFileName in it, held while
/// the object lives. The kernel drops it when the process ends however it ends, so an owner
/// that is killed leaves no stale claim behind. Two claims conflict even within one process.
/// In a browser there is one process per page's storage, and every claim is Owned.
class FolderLock {
  public:
    static constexpr const char* kFileName = "folder.lock";
    enum class Outcome {
        Owned,          // this object holds the folder
        HeldElsewhere,  // another process (or another claim) holds it
        Unavailable,    // the lock file could not be made or locked: Error() says why
    };

    /// Creates the folder when it is missing; never waits for the lock.
    static FolderLock Claim(const std::string& folder);

    FolderLock() = default;
    FolderLock(FolderLock&& other) noexcept;
    FolderLock& operator=(FolderLock&& other) noexcept;
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    /// Releases the folder.
    ~FolderLock();

    Outcome Result() const { return outcome_; }
    bool Owned() const { return outcome_ == Outcome::Owned; }
    const std::string& Error() const { return error_; }

  private:
    int fd_ = -1;
    Outcome outcome_ = Outcome::Unavailable;
    std::string error_;
};

/// An asynchronous read of a read-only file.
class AsyncRead {
  public:
    bool IsDone() const { return done_; }
    /// Empty on success; otherwise the reason ("file not found: ...").
    const std::string& Error() const { return error_; }
    const std::string& Text() const { return text_; }

  private:
    friend class FileSystem;
    std::string path_;
    long long issuedFrame_ = 0;
    bool done_ = false;
    std::string error_;
    std::string text_;
};

class FileSystem {
  public:
    /// An empty writableDir stands for the user's data folder of the application named
    /// dataFolderName (DefaultWritableDir). With neither, there is no writable folder: a
    /// program that never writes needs no name, and one that does fails in WritableDir rather
    /// than writing into a folder shared with other programs.
    FileSystem(std::string writableDir, std::string readOnlyDir, std::string dataFolderName);
    /// Finishes the background writes.
    ~FileSystem();

    /// Folder for the application's own files; created on first use. Throws std::logic_error
    /// when neither a folder nor the application's folder name was given.
    const std::string& WritableDir() const;
    const std::string& ReadOnlyDir() const { return readOnlyDir_; }
    /// Empty: back to the user's data folder of the application.
    void SetWritableDir(std::string dir);
    void SetReadOnlyDir(std::string dir) { readOnlyDir_ = std::move(dir); }
    /// Claims the writable folder for this process (FolderLock) until the file system ends or
    /// the folder changes; asked again, answers the first claim. What a folder held elsewhere
    /// means is the application's to decide.
    FolderLock::Outcome ClaimWritableDir();
    /// True when a claim found the writable folder held by another process.
    bool WritableDirHeldElsewhere() const {
        return claim_ && claim_->Result() == FolderLock::Outcome::HeldElsewhere;
    }
    /// The reason an Unavailable claim gives; empty otherwise.
    std::string ClaimError() const { return claim_ ? claim_->Error() : std::string(); }

    /// Creates the writable folder if needed; false (and a log line) when it cannot.
    bool EnsureWritableDir() const;
    /// Creates the writable folder if needed; nothing on success, else the reason (not logged).
    std::optional<std::string> TryEnsureWritableDir() const;

    /// Starts a read of a file; it completes on the frame after the one that issued it.
    std::shared_ptr<AsyncRead> ReadAsync(const std::string& path, long long frame);
    /// Completes the reads issued before this frame.
    void CompleteReads(long long frame);
    bool HasPendingReads() const { return !pending_.empty(); }

    /// $XDG_DATA_HOME/NAME, else ~/.local/share/NAME, else NAME in the temporary folder. NAME
    /// is one plain folder name; an empty one, "." or "..", or one with a slash throws
    /// std::invalid_argument.
    static std::string DefaultWritableDir(const std::string& dataFolderName);

    /// The writer of files written in the background (started on first use).
    BackgroundWriter& Writer();
    /// Waits for the background writes asked so far (at quit).
    void FlushWrites() {
        if (writer_) writer_->Flush();
    }

  private:
    std::string writableDir_;  // empty: none was given and no name to find one by
    std::string readOnlyDir_;
    std::string dataFolderName_;
    std::vector<std::shared_ptr<AsyncRead>> pending_;
    std::optional<FolderLock> claim_;  // before writer_: released after its last write
    std::unique_ptr<BackgroundWriter> writer_;
};

}  // namespace engine
