// Files: the writable data folder (saves, preferences), the read-only data folder (shipped
// assets) and asynchronous reads that complete on a later frame.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

/// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over
/// path, so a crash leaves either the old or the new file. Returns false (and logs) on failure.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);
/// The whole file, or nothing when it does not exist or cannot be read.
std::optional<std::string> ReadWholeFile(const std::string& path);
bool FileExists(const std::string& path);

/// For the crash test: when set, WriteFileAtomically calls it after the temporary file is
/// complete and before the rename.
void SetBeforeRenameHookForTesting(void (*hook)());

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
    FileSystem(std::string writableDir, std::string readOnlyDir);

    /// Folder for the game's own files; created on first use. Defaults to
    /// $XDG_DATA_HOME/fieldforge (or ~/.local/share/fieldforge).
    const std::string& WritableDir() const { return writableDir_; }
    const std::string& ReadOnlyDir() const { return readOnlyDir_; }
    void SetWritableDir(std::string dir);
    void SetReadOnlyDir(std::string dir) { readOnlyDir_ = std::move(dir); }
    /// Creates the writable folder if needed; false (and a log line) when it cannot.
    bool EnsureWritableDir() const;

    /// Starts a read of a file; it completes on the frame after the one that issued it.
    std::shared_ptr<AsyncRead> ReadAsync(const std::string& path, long long frame);
    /// Completes the reads issued before this frame.
    void CompleteReads(long long frame);
    bool HasPendingReads() const { return !pending_.empty(); }

    static std::string DefaultWritableDir();

  private:
    std::string writableDir_;
    std::string readOnlyDir_;
    std::vector<std::shared_ptr<AsyncRead>> pending_;
};

}  // namespace engine
