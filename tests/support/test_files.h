// Files for the tests to make and read, through the standard library rather than the engine's
// file code that the tests are about.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

/// The file's bytes, or nothing when there is no file or it cannot be opened.
inline std::optional<std::string> Bytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The file's bytes; empty when there is no file.
inline std::string ReadText(const std::string& path) {
    return Bytes(path).value_or("");
}

/// The file's bytes, or "<missing>": a comparison then tells an absent file from an empty one.
inline std::string ReadOrMissing(const std::string& path) {
    return Bytes(path).value_or("<missing>");
}

/// Writes the bytes, making the folders above the file first.
inline void WriteText(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

/// Writes the bytes where the path says and nothing else: no folder is made, so a path through
/// a file or a missing folder writes nothing.
inline void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The names in a folder, sorted.
inline std::vector<std::string> FilesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace testsupport
