// Splits the page's data into two packages, so that the start screen does not wait for the
// board's pictures and the sounds:
//
//   ff-web-packages --resources DIR --assets DIR --first-pictures FILE --first OUT --rest OUT
//
// The first package holds the shipped data (assets/, mounted at /assets), the pictures of a new
// player's first frame (the native build's list, which it also holds as /first-pictures.txt) and
// every other file of the resources except pictures and sounds. The rest package holds the other
// pictures and the sounds whole, and the first a head of each of them at its path: as many of its
// first bytes as the engine reads when it lists a folder (a picture's size, a sound's length),
// so that the game builds its world the same before the rest arrives. The page marks those files
// as still coming and makes whatever decodes them wait for the rest (web/index.html). A sound of
// a kind whose head this tool cannot tell (EngineFacts knows PNG and MP3) stays whole in the
// first package, and the tool says how many did.
//
// Each package: "FFPACK 1\n", one line per file "PATH\tOFFSET\tLENGTH\tKIND\n" (KIND "file",
// or "head" for a head whose whole file comes in the rest), an empty line, then the bytes; the
// offsets count from the first byte after the empty line. Files in name order, so that the same
// input gives the same bytes.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/mp3_length.h"
#include "engine/resources.h"

namespace fs = std::filesystem;

namespace {

int Usage(const char* message) {
    std::fprintf(stderr,
                 "ff-web-packages: %s\nusage: ff-web-packages --resources DIR --assets DIR "
                 "--first-pictures FILE --first OUT --rest OUT\n",
                 message);
    return 2;
}

struct Entry {
    std::string path;   // in the page's file system
    std::string bytes;  // what this package holds of it
    bool head = false;
};

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool IsSound(const std::string& ext) {
    return ext == ".mp3" || ext == ".wav" || ext == ".ogg" || ext == ".opus" || ext == ".webm" ||
           ext == ".m4a" || ext == ".aac" || ext == ".flac";
}

// What the engine learns of a file when it lists its folder (Resources::LoadSprites and
// LoadAudio), from the given bytes; nullopt for a kind this tool cannot tell, which then stays
// whole in the first package.
std::optional<std::string> EngineFacts(const std::string& ext, const std::string& bytes) {
    if (ext == ".png") {
        int w = 0, h = 0;
        if (!engine::Resources::ReadPngSize(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                            w, h))
            return "none";
        return std::to_string(w) + "x" + std::to_string(h);
    }
    if (ext == ".mp3") {
        char text[32];
        std::snprintf(text, sizeof text, "%a", engine::Mp3LengthOfBytes(bytes));
        return text;
    }
    return std::nullopt;
}

// The shortest head (to within a factor of two) that gives the engine the same facts as the
// whole file; the whole file when no shorter one does.
std::string HeadOf(const std::string& ext, const std::string& bytes) {
    const std::optional<std::string> whole = EngineFacts(ext, bytes);
    for (size_t n = 32; n < bytes.size(); n *= 2) {
        const std::string head = bytes.substr(0, n);
        if (EngineFacts(ext, head) == whole) return head;
    }
    return bytes;
}

bool ReadInto(const fs::path& file, std::string& bytes) {
    engine::FileRead read = engine::ReadFile(file.string());
    if (!read.Ok()) {
        std::fprintf(stderr, "ff-web-packages: cannot read %s\n", file.c_str());
        return false;
    }
    bytes = std::move(read.text);
    return true;
}

std::vector<fs::path> FilesUnder(const fs::path& root) {
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files.push_back(e.path().lexically_relative(root));
    std::sort(files.begin(), files.end());
    return files;
}

bool Write(const std::string& out, const std::vector<Entry>& entries) {
    std::string index = "FFPACK 1\n", data;
    for (const Entry& e : entries) {
        index += e.path + "\t" + std::to_string(data.size()) + "\t" +
                 std::to_string(e.bytes.size()) + "\t" + (e.head ? "head" : "file") + "\n";
        data += e.bytes;
    }
    if (!engine::WriteFileAtomically(out, index + "\n" + data)) {
        std::fprintf(stderr, "ff-web-packages: cannot write %s\n", out.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    std::map<std::string, std::string> args;
    for (int i = 1; i + 1 < argc; i += 2)
        args[argv[i]] = argv[i + 1];
    if (argc % 2 != 1) return Usage("every option takes a value");
    for (const char* name : {"--resources", "--assets", "--first-pictures", "--first", "--rest"})
        if (!args.count(name)) return Usage((std::string(name) + " is required").c_str());
    if (args.size() != 5) return Usage("unknown option");
    engine::Log::SetEcho(false);

    std::string list;
    if (!ReadInto(args["--first-pictures"], list)) return 1;
    std::set<std::string> firstPictures;
    for (size_t from = 0; from < list.size();) {
        size_t end = list.find('\n', from);
        if (end == std::string::npos) end = list.size();
        if (end > from) firstPictures.insert(list.substr(from, end - from));
        from = end + 1;
    }

    std::vector<Entry> first, rest;
    size_t headBytes = 0, restBytes = 0, keptWhole = 0, keptWholeBytes = 0;
    for (const fs::path& rel : FilesUnder(args["--assets"])) {
        Entry e{"/assets/" + rel.generic_string(), {}, false};
        if (!ReadInto(fs::path(args["--assets"]) / rel, e.bytes)) return 1;
        first.push_back(std::move(e));
    }
    first.push_back({"/first-pictures.txt", list, false});
    size_t listed = 0;
    for (const fs::path& rel : FilesUnder(args["--resources"])) {
        const std::string name = rel.generic_string(), ext = Lower(rel.extension().string());
        Entry e{"/resources/" + name, {}, false};
        if (!ReadInto(fs::path(args["--resources"]) / rel, e.bytes)) return 1;
        // Pictures and sounds come later, except the first frame's pictures and the kinds
        // whose head this tool cannot tell.
        const bool known = EngineFacts(ext, {}).has_value();
        const bool later = known && !firstPictures.count(name);
        listed += firstPictures.count(name);
        if (!known && IsSound(ext)) {
            ++keptWhole;
            keptWholeBytes += e.bytes.size();
        }
        if (!later) {
            first.push_back(std::move(e));
            continue;
        }
        Entry head{e.path, HeadOf(ext, e.bytes), true};
        headBytes += head.bytes.size();
        restBytes += e.bytes.size();
        first.push_back(std::move(head));
        rest.push_back(std::move(e));
    }
    if (listed != firstPictures.size()) {
        std::fprintf(
            stderr, "ff-web-packages: %zu of the first frame's %zu pictures are not in %s\n",
            firstPictures.size() - listed, firstPictures.size(), args["--resources"].c_str());
        return 1;
    }
    if (!Write(args["--first"], first) || !Write(args["--rest"], rest)) return 1;
    if (keptWhole > 0)
        std::printf(
            "ff-web-packages: %zu sounds (%zu bytes) stay whole in the first package: no head "
            "is known here for their kind (EngineFacts)\n",
            keptWhole, keptWholeBytes);
    std::printf(
        "ff-web-packages: first package %zu files (%zu heads, %zu bytes of them), rest %zu files "
        "(%zu bytes)\n",
        first.size(), rest.size(), headBytes, rest.size(), restBytes);
    return 0;
}
