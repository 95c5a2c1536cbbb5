#pragma once
// A file opened for reading through C's stdio. The engine reads files with this rather than
// with <fstream>: the streams bring the C++ library's locales along, which were a tenth of the
// page's program.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace engine {

class StdioFile {
  public:
    explicit StdioFile(const std::string& path) : file_(std::fopen(path.c_str(), "rb")) {}
    ~StdioFile() {
        if (file_) std::fclose(file_);
    }
    StdioFile(const StdioFile&) = delete;
    StdioFile& operator=(const StdioFile&) = delete;

    explicit operator bool() const { return file_ != nullptr; }

    /// Reads exactly n bytes; false when the file ends or fails before them.
    bool Read(void* out, size_t n) { return file_ && std::fread(out, 1, n, file_) == n; }

    /// Appends the rest of the file to out; false on a read error (out then holds what came).
    bool ReadRest(std::string& out) {
        if (!file_) return false;
        char buffer[4096];
        size_t got;
        while ((got = std::fread(buffer, 1, sizeof buffer, file_)) > 0)
            out.append(buffer, got);
        return !std::ferror(file_);
    }

    /// Moves n bytes on (past the end too, as a stream's seek does); false when it cannot seek.
    bool Skip(std::uint64_t n) {
        if (!file_) return false;
        constexpr std::uint64_t kStep = 1u << 30;  // within a 32-bit long
        for (; n > 0; n -= n < kStep ? n : kStep)
            if (std::fseek(file_, static_cast<long>(n < kStep ? n : kStep), SEEK_CUR) != 0)
                return false;
        return true;
    }

  private:
    std::FILE* file_;
};

}  // namespace engine
