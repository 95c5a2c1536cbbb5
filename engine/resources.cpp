#include "engine/resources.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

#include "engine/mp3_length.h"
#include "engine/stdio_file.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

std::vector<unsigned char> ReadFileBytes(const std::string& path) {
    StdioFile in(path);
    std::string bytes;
    in.ReadRest(bytes);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

Resources::Resources(std::vector<std::string> roots, bool keepPictureFiles)
    : roots_(std::move(roots)), keepPictureFiles_(keepPictureFiles) {}

void Resources::SetRoots(std::vector<std::string> roots) {
    roots_ = std::move(roots);
    ClearCache();
}

void Resources::ClearCache() {
    sprites_.clear();
    audio_.clear();
    ++generation_;
}

std::vector<std::string> Resources::ListFolder(const std::string& folder,
                                               const std::vector<std::string>& exts) const {
    // The first root that has a stem wins, and within a root the first of the extensions.
    // Sorted by file name.
    std::set<std::string> stems;
    std::map<std::string, std::string> byName;
    for (const auto& root : roots_) {
        std::error_code ec;
        const fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        std::map<std::string, std::pair<size_t, std::string>> here;  // stem -> (rank, path)
        for (const auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file(ec)) continue;
            const auto ext = std::find(exts.begin(), exts.end(), entry.path().extension());
            if (ext == exts.end()) continue;
            const size_t rank = static_cast<size_t>(ext - exts.begin());
            auto [it, added] =
                here.try_emplace(entry.path().stem().string(), rank, entry.path().string());
            if (!added && rank < it->second.first) it->second = {rank, entry.path().string()};
        }
        for (auto& [stem, found] : here)
            if (stems.insert(stem).second)
                byName[fs::path(found.second).filename().string()] = std::move(found.second);
    }
    std::vector<std::string> paths;
    for (auto& [name, path] : byName)
        paths.push_back(path);
    return paths;
}

const std::vector<SpritePtr>& Resources::LoadSprites(const std::string& folder) {
    auto it = sprites_.find(folder);
    if (it != sprites_.end()) return it->second;
    std::vector<SpritePtr> list;
    for (const auto& path : ListFolder(folder, {".png"})) {
        auto s = std::make_shared<Sprite>();
        s->name = fs::path(path).stem().string();
        s->path = path;
        if (keepPictureFiles_) {
            auto file = std::make_shared<std::vector<unsigned char>>(ReadFileBytes(path));
            if (!ReadPngSize(*file, s->width, s->height)) continue;
            s->file = std::move(file);
        } else if (!ReadPngSize(path, s->width, s->height)) {
            continue;
        }
        list.push_back(std::move(s));
    }
    return sprites_[folder] = std::move(list);
}

std::vector<SpritePtr> Resources::LoadEverySprite() {
    std::set<std::string> folders;
    for (const auto& root : roots_) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root, ec))
            if (entry.is_directory(ec)) folders.insert(entry.path().filename().string());
    }
    for (const auto& [folder, list] : sprites_)  // made in code, or listed before
        folders.insert(folder);
    std::vector<SpritePtr> every;
    for (const auto& folder : folders) {
        const auto& list = LoadSprites(folder);
        every.insert(every.end(), list.begin(), list.end());
    }
    return every;
}

const std::vector<AudioClipPtr>& Resources::LoadAudio(const std::string& folder) {
    auto it = audio_.find(folder);
    if (it != audio_.end()) return it->second;
    std::vector<AudioClipPtr> list;
    // A package may ship its sounds compressed (the web build's MP3s); a WAV of the same stem
    // in the same folder is taken first.
    for (const auto& path : ListFolder(folder, {".wav", ".mp3"})) {
        auto c = std::make_shared<AudioClip>();
        c->name = fs::path(path).stem().string();
        c->path = path;
        c->length =
            fs::path(path).extension() == ".mp3" ? ReadMp3Length(path) : ReadWavLength(path);
        list.push_back(std::move(c));
    }
    return audio_[folder] = std::move(list);
}

void Resources::AddSprite(const std::string& folder, SpritePtr sprite) {
    auto& list = sprites_[folder];
    list.push_back(std::move(sprite));
    std::stable_sort(list.begin(), list.end(),
                     [](const SpritePtr& a, const SpritePtr& b) { return a->name < b->name; });
}

void Resources::AddAudio(const std::string& folder, AudioClipPtr clip) {
    auto& list = audio_[folder];
    list.push_back(std::move(clip));
    std::stable_sort(list.begin(), list.end(), [](const AudioClipPtr& a, const AudioClipPtr& b) {
        return a->name < b->name;
    });
}

std::optional<std::string> Resources::LoadText(const std::string& relativePath) const {
    for (const auto& root : roots_) {
        const fs::path p = fs::path(root) / relativePath;
        std::error_code ec;
        if (!fs::is_regular_file(p, ec)) continue;
        StdioFile in(p.string());
        std::string text;
        in.ReadRest(text);
        return text;
    }
    return std::nullopt;
}

std::optional<TextAsset> Resources::LoadTextAsset(const std::string& relativePath) const {
    auto text = LoadText(relativePath);
    if (!text) return std::nullopt;
    return TextAsset{fs::path(relativePath).stem().string(), std::move(*text)};
}

bool Resources::ReadPngSize(const std::string& path, int& width, int& height) {
    StdioFile in(path);
    std::vector<unsigned char> h(24);
    if (!in.Read(h.data(), h.size())) return false;
    return ReadPngSize(h, width, height);
}

bool Resources::ReadPngSize(const std::vector<unsigned char>& h, int& width, int& height) {
    if (h.size() < 24) return false;
    static constexpr unsigned char kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!std::equal(std::begin(kSig), std::end(kSig), h.begin())) return false;
    auto be32 = [&](size_t o) {
        return (uint32_t(h[o]) << 24) | (uint32_t(h[o + 1]) << 16) | (uint32_t(h[o + 2]) << 8) |
               uint32_t(h[o + 3]);
    };
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return false;
    const uint32_t w = be32(16), hh = be32(20);
    if (w == 0 || hh == 0 || w > 16384 || hh > 16384) return false;
    width = static_cast<int>(w);
    height = static_cast<int>(hh);
    return true;
}

float Resources::ReadWavLength(const std::string& path) {
    StdioFile in(path);
    auto u32 = [&](uint32_t& v) {
        unsigned char b[4];
        if (!in.Read(b, 4)) return false;
        v = uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) |
            (uint32_t(b[3]) << 24);
        return true;
    };
    char tag[4];
    uint32_t size = 0;
    if (!in.Read(tag, 4) || std::string(tag, 4) != "RIFF" || !u32(size) || !in.Read(tag, 4) ||
        std::string(tag, 4) != "WAVE")
        return 0.f;
    uint32_t byteRate = 0;
    while (in.Read(tag, 4) && u32(size)) {
        const std::string id(tag, 4);
        if (id == "fmt ") {
            std::string fmt(size, '\0');
            if (!in.Read(fmt.data(), size) || size < 16) return 0.f;
            byteRate = uint32_t(uint8_t(fmt[8])) | (uint32_t(uint8_t(fmt[9])) << 8) |
                       (uint32_t(uint8_t(fmt[10])) << 16) | (uint32_t(uint8_t(fmt[11])) << 24);
        } else if (id == "data") {
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0.f;
        } else {
            if (!in.Skip(std::uint64_t(size) + (size & 1))) return 0.f;
        }
    }
    return 0.f;
}

}  // namespace engine
